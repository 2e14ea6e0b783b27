// The tests use the kinds' classes as they like.
#include "gauge.h"
#include "elementeditorkinds.h"

void tst_Gauge::calibrates()
{
    Gauge gauge;
    QVERIFY(QMetaObject::invokeMethod(&gauge, "calibrate", Q_ARG(int, 2)));
    QCOMPARE(gauge.metaObject()->className(), "Gauge");
    QCOMPARE(elementEditorKindOf(&gauge)->entry.typeCode, 7);
}
