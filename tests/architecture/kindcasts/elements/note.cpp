// Another kind's file: it names other kinds' Qt classes, shared bases and
// enums as the elements' own code, but casts to no other kind.
void Note::show(QObject *object)
{
    qobject_cast<Gauge *>(object);
    const auto gauges = window()->findChildren<Gauge *>();
    if (qobject_cast<QButtonGroup *>(object) || dynamic_cast<NumericElement *>(object))
        setRule = DefineSetRule::Gauge;
}
