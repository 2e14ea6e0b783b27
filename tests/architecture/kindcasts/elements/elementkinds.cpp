// A kind table, as the real one writes its rows.
QList<ElementKind> makeKinds()
{
    QList<ElementKind> kinds;
    // The gauge row gets its set rule and user form only after kind() has built it.
    ElementKind gauge = kind("Gauge", {"gauge"}, {});
    gauge.setRule = DefineSetRule::Gauge;
    gauge.userForm = UserSetForm::Position;
    kinds << gauge;
    // This is a separate row, so the rule and form set on gauge do not reach it; it keeps only its
    // own class and XML names.
    ElementKind wide = kind("Gauge", {"gauge"}, {});
    wide.className = "WideGauge";
    wide.xmlNames = QStringList{"widegauge"};
    kinds << wide;
    kinds << kind("Note", {"note"}, {}) << kind("Choice", {"choice"}, {}) << kind("Counter", {"counter"}, {});
    kinds << kind("QRadioButton", {"radiobutton"}, {}) << kind("QwtDial", {"dial"}, {});
    return kinds;
}
