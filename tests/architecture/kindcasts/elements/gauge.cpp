// The kind's own file may cast to it.
void Gauge::update(QObject *object) { qobject_cast<Gauge *>(object); }
// Its type name, as a kind's typeinfo gives it.
QString Gauge::value(int keyword, int) { if (keyword == KeywordTypeInfo) return QStringLiteral("Meter"); return {}; }
