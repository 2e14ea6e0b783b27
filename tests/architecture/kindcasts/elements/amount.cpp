// A kind that registers its row from its own file.
namespace {
const bool registered = registerElementKind([] {
    ElementKind row;
    row.className = "Amount";
    row.xmlNames = QStringList{"amount"};
    row.setRule = DefineSetRule::Amount;
    return row;
}());
}
void Amount::update(QObject *object) { qobject_cast<QDoubleSpinBox *>(object); }
