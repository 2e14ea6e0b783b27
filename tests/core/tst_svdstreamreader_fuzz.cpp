// Mutated SVD text for the SVD stream reader, run under AddressSanitizer and
// UndefinedBehaviorSanitizer: the reader's checks, Symscan's expansion and
// the filling of the register model, with elements bound before the read.
// Seeds are the real SVD files; a fixed seed keeps every run the same and a
// time budget keeps it to a few seconds.

#include "activeelement.h"
#include "moduletablehost.h"
#include "mutation.h"
#include "registermodel.h"
#include "svdstreamreader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// A QLabel that also implements ActiveElement, so that bindRegisterPath gets a real element to
// bind; each override does nothing or gives a fixed answer, so what a run does comes from the
// mutated file alone.
class Element : public QLabel, public ActiveElement
{
    Q_OBJECT
    Q_INTERFACES(ActiveElement)
public:
    QObject *elementObject() const override { return const_cast<Element *>(this); }
    void setValue(const QString &, ElementKeyword) override {}
    void loadValue(const QString &) override {}
    // Every value asked of a bound element, for any keyword and index, is the text "1".
    QString value(ElementKeyword, int) override { return QStringLiteral("1"); }
    QString storedValueText() override { return QString(); }
    void initialize() override {}
    void enable(bool) override {}
    void setElementProperty(const char *name, const QVariant &value) override { setProperty(name, value); }
    QVariant elementProperty(const char *name) override { return property(name); }
    // Any bit range is accepted, so both bindings below, MODE[1:0] and bit 5, stay bound however
    // the file describes those bits.
    bool acceptsBitRange(int, int) override { return true; }
signals:
    void updateMathLabels() override;
};

using Host = ModuleTableHost;

// Fragments that mutateText may put into a seed: numbers at the 32-bit edge (4294967295,
// 0xFFFFFFFF), a hex value of 17 digits that is wider than 64 bits, bit ranges past 32 bits or
// with lsb above msb, unbalanced name tags, and names with %s for the array expansion.
const char *const pieces[] = {
    "<register><name>R[%s]</name><dim>4294967295</dim></register>",
    "<cluster><name>C</name><cluster><name>D</name></cluster></cluster>",
    "<peripheral derivedFrom=\"P\"><name>P</name></peripheral>",
    "<field><name>F</name><bitRange>[99:0]</bitRange></field>",
    "<field><name>F</name><lsb>70</lsb><msb>2</msb></field>",
    "<field><name>F</name><bitOffset>4294967295</bitOffset><bitWidth>4294967295</bitWidth></field>",
    "<size>0xFFFFFFFF</size>", "<resetValue>#1x1x</resetValue>", "<value>0xFFFFFFFFFFFFFFFFF</value>",
    "<addressOffset>-1</addressOffset>", "<name>", "</name>", "<dim>0</dim>", "&amp;", "&#0;", "<![CDATA[x]]>",
    // The constructs of vendor files: arrays of peripherals and fields,
    // derivations by an array's name, repeated names, value blocks.
    "<peripheral><dim>65536</dim><name>P[%s]</name><registers><register><dim>65536</dim><name>R%s</name>"
    "</register></registers></peripheral>",
    "<peripheral derivedFrom=\"TIMER[%s]\"><dim>2</dim><name>T%s</name></peripheral>",
    "<field><dim>3</dim><dimIncrement>1</dimIncrement><dimIndex>A-C</dimIndex><name>MODE%s</name><bitOffset>4</bitOffset></field>",
    "<field><name>MODE</name><bitRange>[1:0]</bitRange></field>",
    "<register derivedFrom=\"RELOAD[%s]\"><name>COPY</name></register>",
    "<registers><register><name>CR</name><addressOffset>+0x8</addressOffset></register></registers>",
    "<enumeratedValues derivedFrom=\"M\"><name>M</name></enumeratedValues>",
    "<enumeratedValues><name>M</name><usage>read</usage><enumeratedValue><name>X</name><value>#1xx</value>"
    "</enumeratedValue><enumeratedValue><name>D</name><isDefault>true</isDefault></enumeratedValue></enumeratedValues>",
    "<enumeratedValues derivedFrom=\"TIMER0.CR.MODE.M\"/>", "<value>0b2</value>", "<usage>write</usage>",
    // Derived clusters and fields, loops among them, paths within a cluster.
    "<cluster derivedFrom=\"CH[%s]\"><name>CHX</name><addressOffset>0x100</addressOffset></cluster>",
    "<cluster derivedFrom=\"A\"><name>A</name><cluster derivedFrom=\"A\"><name>B</name></cluster></cluster>",
    "<cluster derivedFrom=\"CH0\"><dim>4</dim><name>C%s</name><cluster derivedFrom=\"CH0\"><name>D</name></cluster></cluster>",
    "<field derivedFrom=\"MODE0\"><name>X</name></field>", "<field derivedFrom=\"X\"><name>X</name></field>",
    "<field derivedFrom=\"CTRL.MODE1\"><name>Y</name><bitOffset>9</bitOffset></field>",
    "<enumeratedValues derivedFrom=\"ctl.sms.MASTER_SELECT\"/>", "<description>piece %s</description>",
};

} // namespace

class FuzzSvdStreamReader : public QObject
{
    Q_OBJECT
private slots:
    void mutatedFiles()
    {
        // An empty reporter drops the model's messages during the runs; it is reset to nullptr
        // after the loop.
        setRegisterModelReporter([](const QString &) {});
        QList<QByteArray> seeds;
        for (const char *name : {"ARM_Example.svd", "nrf51.svd", "constructs/enumerated_values.svd",
                                 "constructs/repeated_fields.svd", "constructs/derived_clusters.svd",
                                 "constructs/derived_fields.svd"}) {
            QFile file(QStringLiteral(SVD_FIXTURE_DIR "/") + QLatin1String(name));
            // A seed file that cannot be opened is skipped; the QVERIFY below needs at least one
            // to have opened.
            if (file.open(QIODevice::ReadOnly))
                seeds.append(file.readAll());
        }
        QVERIFY(!seeds.isEmpty());
        // With a fixed seed, run N always gets the same edits, though how many runs fit in the
        // budget depends on the machine.
        QRandomGenerator random(0x5fd);
        QElapsedTimer budget;
        budget.start();
        int runs = 0;
        // The loop stops after 4000 ms of wall time rather than after a fixed count.
        while (budget.elapsed() < 4000) {
            // The seed index moves on every 8 runs and wraps, but only every eighth run uses it:
            // run 7 takes seeds[0], run 15 seeds[1], run 23 seeds[2].
            const QByteArray &seed = seeds.at((runs / 8) % seeds.size());
            // The small file most of the time, so that many runs fit.
            const QByteArray data = mutateText(runs % 8 == 7 ? seed : seeds.first(), random, pieces);
            // A new host and new elements for each run, so nothing bound or read in one run is
            // carried into the next.
            Host host;
            Element a, b;
            // The bindings are made before readData, so the read fills a model that already has
            // elements bound to TIMER0.CR.
            bindRegisterPath(host, QStringLiteral("TIMER0.CR.MODE[1:0]"), QString(), &a, true);
            bindRegisterPath(host, QStringLiteral("TIMER0.CR[5]"), QString(), &b, false);
            SvdStreamReader reader(&host, QStringLiteral("p.xml"));
            // The result is not checked; a run only has to finish without a sanitizer report, and
            // errorLocation is called after any read, failed or not.
            reader.readData(data);
            reader.errorLocation();
            ++runs;
        }
        setRegisterModelReporter(nullptr);
        // The count of runs is printed.
        qInfo("%d runs", runs);
    }
};

QTEST_MAIN(FuzzSvdStreamReader)
#include "tst_svdstreamreader_fuzz.moc"
