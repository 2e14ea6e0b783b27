// A bounded random-input pass over the panel validator under AddressSanitizer
// and UndefinedBehaviorSanitizer: the example panels with bytes flipped,
// cut short, and with the attributes the validator takes apart (ranges,
// defaults, bit suffixes, lockon, sendUSB data) given random values. Every
// run must end with its closing line. The branch and item checks, gathered
// in the validator's streaming pass, are compared with the same checks over a
// parsed document (QDomDocument) on random nestings of the elements they
// look at.
#include "errorreporter.h"
#include "numberliteral.h"
#include "quillpanel.h"
#include "panelstructurescan.h"
#include "panelvalidator.h"
#include "panelxml.h"
#include "panelxmlreader.h"
#include "testenvironment.h"

#include <QDomDocument>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

// Test object that feeds random panel files through the validator and checks the streaming branch
// and item checks against a document-based reference. It collects everything the error reporter
// prints in m_console, and draws every random choice from one seeded generator.
class FuzzPanelValidator : public QObject
{
    Q_OBJECT

public:
    FuzzPanelValidator()
    {
        // Every HTML message the reporter prints is appended to m_console, so each test can
        // inspect what a validation run printed.
        ErrorReporter::instance().setConsoleSink([this](const QString &html) { m_console << html; });
    }
    // The sink captures this, so it is cleared before the object goes away; otherwise the reporter
    // would keep a callback into a destroyed object.
    ~FuzzPanelValidator() override { ErrorReporter::instance().setConsoleSink(nullptr); }

private slots:
    // Byte-level edits of the two example panels, each run through the full file validation.
    void mutatedBytes();
    // Generated vertical panels whose controls carry random attribute values and optional items,
    // radio buttons and sendUSB actions.
    void randomAttributeValues();
    // Calls the number helpers directly on random text and checks only the lower bounds of their
    // results.
    void numberRules();
    // Compares the streaming scan's branch and item checks with the parsed-document reference on
    // random nestings.
    void structureChecksMatchDocumentParse();

private:
    // Writes one panel file and validates it, failing unless the run printed its closing message.
    void run(const QByteArray &text);
    // Joins zero to five random fragments, so the result may be empty.
    QByteArray randomValue();
    // Random element tree with at most depth levels of nesting below the top.
    QByteArray randomStructure(int depth);

    TestEnvironment m_env;
    // Holds p.xml and the copied demo.svd; QTemporaryDir removes the directory when the test
    // object is destroyed.
    QTemporaryDir m_dir;
    // Messages from the current run, in print order; tests clear it before each run so they
    // compare only that run's messages.
    QStringList m_console;
    // A fixed seed makes every run draw the same sequence, so a failing input can be reproduced.
    QRandomGenerator m_random{20261210};
};

void FuzzPanelValidator::run(const QByteArray &text)
{
    // Every run overwrites the same p.xml, so the messages only ever name that one file.
    const QString path = writeTestFile(m_dir.filePath(QStringLiteral("p.xml")), text);
    QVERIFY(!path.isEmpty());
    // Cleared first so that last() below can only be a message from this validation.
    m_console.clear();
    Panel panel(nullptr);
    PanelXmlReader(&panel).validateXmlFile(path);
    // An empty console would mean the validator printed nothing, not even its closing line.
    QVERIFY(!m_console.isEmpty());
    QVERIFY(m_console.last().contains(QLatin1String("Finished validation:")));
}

QByteArray FuzzPanelValidator::randomValue()
{
    // Fragments aimed at the number and range parsing: hex prefixes, bit ranges in both orders, an
    // oversized bit index, an overflowing float, nan, the default prefixes, separators, an entity
    // and a two-byte UTF-8 character.
    static const QByteArray pieces[] = {"0",  "1", "-1", "0x", "0xFF", ";", ":", "=", ".", "[", "]", "[31:0]",
                                        "[0:31]", "[99999999999:0]", "A", "value=", "label=", "index=", "?",
                                        "1e309", "nan", "0.000001", "$DIR$", " ", "2:", "&amp;", "\xc3\xa4"};
    QByteArray value;
    // bounded(6) yields 0 to 5, so some values come out empty, which exercises empty attributes.
    const int count = int(m_random.bounded(6));
    for (int i = 0; i < count; ++i)
        value += pieces[m_random.bounded(int(std::size(pieces)))];
    return value;
}

void FuzzPanelValidator::mutatedBytes()
{
    // The examples refer to demo.svd, so a copy is placed beside p.xml for the relative reference
    // to resolve.
    QFile svd(QStringLiteral(QUILLMATE_SOURCE_DIR "/examples/demo.svd"));
    QVERIFY(svd.open(QIODevice::ReadOnly));
    writeTestFile(m_dir.filePath(QStringLiteral("demo.svd")), svd.readAll());
    for (const char *name : {"/examples/demo.xml", "/examples/registers.xml"}) {
        QFile file(QStringLiteral(QUILLMATE_SOURCE_DIR) + QLatin1String(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray original = file.readAll();
        for (int round = 0; round < 400; ++round) {
            QByteArray text = original;
            // One to eight edits per round, each applied to the text as changed by the edits
            // before it.
            const int edits = 1 + int(m_random.bounded(8));
            for (int i = 0; i < edits; ++i) {
                // The position is drawn from the current size, since earlier removals and
                // insertions change the length.
                const int at = int(m_random.bounded(text.size()));
                switch (m_random.bounded(3)) {
                case 0: text[at] = char(m_random.bounded(256)); break;
                // Removes up to 19 bytes; QByteArray::remove clips a count that runs past the end.
                case 1: text.remove(at, int(m_random.bounded(20))); break;
                default: text.insert(at, randomValue()); break;
                }
            }
            // Every tenth round also cuts the text at a random point, so unclosed elements and
            // partial tags reach the validator.
            if (round % 10 == 0)
                text.truncate(int(m_random.bounded(text.size())));
            run(text);
        }
    }
}

void FuzzPanelValidator::randomAttributeValues()
{
    static const char *const kinds[] = {"spinbox", "hexspinbox", "doublespinbox", "combo", "radio", "checkbox",
                                        "led", "math", "button", "treecontainer"};
    static const char *const attributes[] = {"define", "default", "range", "step", "lockon", "data", "recdata",
                                             "override", "hide", "uielement", "svd", "formula", "cmd"};
    for (int round = 0; round < 800; ++round) {
        QByteArray elements;
        // One to six controls per panel.
        const int count = 1 + int(m_random.bounded(6));
        for (int i = 0; i < count; ++i) {
            const QByteArray kind = kinds[m_random.bounded(int(std::size(kinds)))];
            elements += "<" + kind;
            // Each attribute is added with probability one half, independently, so the same
            // element may carry any mix of define, default, range and the rest.
            for (const char *attribute : attributes) {
                if (m_random.bounded(2))
                    elements += QByteArray(" ") + attribute + "=\"" + randomValue() + "\"";
            }
            elements += ">";
            // Half the controls get children of each kind the item and sendUSB checks read, even
            // where the kind would not normally hold them.
            if (m_random.bounded(2))
                elements += "<item label=\"" + randomValue() + "\" value=\"" + randomValue() + "\"/><radiobutton hide=\""
                            + randomValue() + "\"/><action cmd=\"sendUSB\" data=\"" + randomValue() + "\" recdata=\""
                            + randomValue() + "\"/>";
            elements += "</" + kind + ">\n";
        }
        // With no svd header, defines that would be resolved against the SVD are still exercised,
        // but without a device description.
        const QString header = m_random.bounded(2) ? QStringLiteral("<svd file=\"demo.svd\"/>\n") : QString();
        run(verticalPanelText(QString::fromUtf8(elements), header));
    }
}

void FuzzPanelValidator::numberRules()
{
    for (int round = 0; round < 2000; ++round) {
        const QString text = QString::fromUtf8(randomValue());
        // The second argument is drawn from -1, 0 and 1.
        const int capacity = bitRangeCapacity(text, int(m_random.bounded(3)) - 1);
        // -2 is the lowest result the checks accept; the reference code below treats -1 and -2 as
        // special capacities.
        QVERIFY(capacity >= -2);
        QVERIFY(decimalPlaces(text) >= -1);
    }
}

namespace {

// The branch and item checks over a parsed document, as the validator ran them
// before its single streaming pass: the reference the pass must agree with.
QString withoutBlanks(const QString &text)
{
    // simplified() collapses runs of white space to single spaces, and removing those leaves none,
    // e.g. "register = $PERIPHERALS$" becomes "register=$PERIPHERALS$".
    return text.simplified().remove(QLatin1Char(' '));
}

// Reports each named element that has child nodes but no action child and no uielement="branch".
// The list, possibly empty, goes to the same reporter the validator uses, so the printed lines can
// be compared one for one.
void documentBranchUse(const QDomDocument &document, const QString &elementName)
{
    QStringList found;
    const QDomNodeList elements = document.elementsByTagName(elementName);
    for (int i = 0; i < elements.size(); ++i) {
        const QDomElement element = elements.at(i).toElement();
        // hasChildNodes counts any child node the parser kept, including comments, CDATA and text,
        // not only elements.
        if (!element.hasChildNodes() || !element.firstChildElement(QStringLiteral("action")).isNull()
            || element.attribute(QStringLiteral("uielement")) == QLatin1String("branch"))
            continue;
        // Element names are upper-cased and each entry carries its line, e.g. "CHECKBOX[LINE: 7]".
        found.append(QStringLiteral("%1[LINE: %2]").arg(elementName.toUpper()).arg(element.lineNumber()));
    }
    PanelValidation::consolePrintValidationError(
        QStringLiteral("The following %1 elements do not have uielement=\"branch\" but spans other elements in XML "
                       "file %2")
            .arg(elementName, QStringLiteral("p.xml")),
        found.join(QStringLiteral(", ")));
}

// Reference check for a list element and its item children. Defaults that match no item go to the
// invalid-default report, and too many items to the exceeding report. Defaults of elements without
// items go to itemlessDefaults. Item counts of two-dot defines with an SVD present go to
// itemCounts. Both maps are keyed by define, so a later element with the same define replaces the
// entry.
void documentItemElements(const QDomDocument &document, const QString &elementName, const QString &itemName,
                          QMap<QString, int> &itemCounts, QMap<QString, QString> &itemlessDefaults)
{
    // An svd element anywhere in the document counts, at any depth.
    const bool hasSvd = !document.elementsByTagName(QStringLiteral("svd")).isEmpty();
    QStringList exceeding;
    QStringList invalidDefaults;
    const QDomNodeList elements = document.elementsByTagName(elementName);
    for (int i = 0; i < elements.size(); ++i) {
        const QDomElement element = elements.at(i).toElement();
        const QString define = element.attribute(QStringLiteral("define"));
        if (!element.hasAttributes() || define.isEmpty())
            continue;
        QString defaultText = element.attribute(QStringLiteral("default"));
        // A define of $PERIPHERALS$, or a default reading register=$PERIPHERALS$ once blanks are
        // dropped, marks a peripheral list whose default is never recorded as itemless.
        const auto peripheralList = [&define](const QString &text) {
            return define == QLatin1String("$PERIPHERALS$")
                   || withoutBlanks(text) == QLatin1String("register=$PERIPHERALS$");
        };
        if (!element.hasChildNodes()) {
            if (!defaultText.isEmpty()) {
                // Blanks are removed only on this childless path; an element with children but no
                // items stores its default as written.
                defaultText = withoutBlanks(defaultText);
                if (!peripheralList(defaultText))
                    itemlessDefaults.insert(define, defaultText);
            }
            continue;
        }
        QList<QDomElement> items;
        // Only direct children are items; items nested deeper belong to inner elements.
        for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
            if (child.isElement() && child.nodeName() == itemName)
                items.append(child.toElement());
        }
        if (items.isEmpty()) {
            if (!defaultText.isEmpty() && !peripheralList(defaultText))
                itemlessDefaults.insert(define, defaultText);
            continue;
        }
        const int n = items.size();
        const int capacity = bitRangeCapacity(define, 1);
        int counted = 0;
        bool found = false;
        // remove() drops every occurrence of the prefix, not just the leading one.
        if (defaultText.startsWith(QLatin1String("value=")))
            defaultText.remove(QStringLiteral("value="));
        const bool hasDefault = !defaultText.isEmpty();
        bool isLabel = false;
        bool isIndex = false;
        if (defaultText.startsWith(QLatin1String("label="))) {
            isLabel = true;
            defaultText.remove(QStringLiteral("label="));
        }
        if (defaultText.startsWith(QLatin1String("index="))) {
            isIndex = true;
            defaultText.remove(QStringLiteral("index="));
        }
        bool indexOk = false;
        // An index default that is not a decimal number leaves indexOk false, so it can never
        // match and is reported.
        const int index = isIndex ? defaultText.toInt(&indexOk, 10) : -1;
        int visibleIndex = 0;
        for (const QDomElement &item : qAsConst(items)) {
            // A hidden item adds to counted but does not advance visibleIndex. With default
            // "index=1" and items hidden, a, b, the match is b.
            if (!item.attribute(QStringLiteral("hide")).isEmpty()) {
                ++counted;
                continue;
            }
            if (hasDefault) {
                if (isLabel)
                    found = found || defaultText == item.attribute(QStringLiteral("label"));
                else if (isIndex)
                    found = found || (indexOk && index == visibleIndex);
                else
                    found = found || defaultText == item.attribute(QStringLiteral("value"));
            }
            ++visibleIndex;
            // counted ends as the number of hidden items plus the number of shown items with a
            // value, so n - counted is the number of shown items whose value is empty.
            if (!item.attribute(QStringLiteral("value")).isEmpty())
                ++counted;
        }
        if (hasDefault && !found) {
            if (isLabel || isIndex) {
                invalidDefaults.append(define);
            } else {
                bool ok = false;
                const int value = parseNumberLiteral(defaultText).toInt(&ok);
                // Example: two shown items with empty values make n - counted 2. A default of "2"
                // matches no value and 2 >= 2 reports it, while "1" passes.
                if (!ok || value >= n - counted)
                    invalidDefaults.append(define);
            }
        }
        // For capacity -1, the count is recorded only with an svd element present, the element's
        // svd attribute not "0" and a define with exactly two dots, such as "A.B.C".
        if (capacity == -1) {
            if (hasSvd && element.attribute(QStringLiteral("svd")) != QLatin1String("0")
                && define.count(QLatin1Char('.')) == 2)
                itemCounts.insert(define, n - counted);
        } else if (capacity != -2 && n > capacity) {
            exceeding.append(define);
        }
    }
    PanelValidation::consolePrintValidationError(
        QStringLiteral("The following %1 elements with number of items exceeding range of define in XML file %2")
            .arg(elementName, QStringLiteral("p.xml")),
        exceeding.join(QStringLiteral(", ")));
    PanelValidation::consolePrintValidationError(
        QStringLiteral("The following %1 elements contain invalid default values in XML file %2")
            .arg(elementName, QStringLiteral("p.xml")),
        invalidDefaults.join(QStringLiteral(", ")));
}

} // namespace

// Nested elements the two checks look at, with the child nodes a parsed
// document counts (comments, CDATA, processing instructions, text) or drops
// (white space, also a no-break space), start tags over several lines and
// elements with a namespace prefix.
QByteArray FuzzPanelValidator::randomStructure(int depth)
{
    static const char *const names[] = {"checkbox", "radiobutton", "combo", "radio", "item", "action",
                                        "svd",      "text",        "q:combo", "q:item"};
    static const char *const attributes[] = {"define", "default", "hide", "label", "value", "uielement", "svd"};
    static const QByteArray values[] = {"",  "0",        "1",        "2",       "3",         "A.B.C",  "X[1:0]",
                                        "X[0:7]", "value=1", "label=a", "index=1", "index=x", "branch", "a",
                                        "$PERIPHERALS$", "register = $PERIPHERALS$", "0x1", " 1 "};
    static const QByteArray loose[] = {"", "\n  ", "\xc2\xa0", "t", "<!-- c -->", "<![CDATA[]]>", "<![CDATA[ ]]>",
                                       "<?pi x?>", "&#32;", "&amp;"};
    QByteArray text;
    // Below the leaf level an element holds zero to three children; at depth 0 there is zero or
    // one element.
    const int count = int(m_random.bounded(depth > 0 ? 4 : 2));
    for (int i = 0; i < count; ++i) {
        text += loose[m_random.bounded(int(std::size(loose)))];
        const QByteArray name = names[m_random.bounded(int(std::size(names)))];
        text += "<" + name;
        // Prefixed names carry their own namespace declaration so the document still parses.
        if (name.startsWith("q:"))
            text += " xmlns:q=\"urn:q\"";
        for (const char *attribute : attributes) {
            // Each attribute appears with probability one third, and a quarter of those start on a
            // new line, which spreads start tags over several lines.
            if (m_random.bounded(3) == 0)
                text += (m_random.bounded(4) == 0 ? "\n " : " ") + QByteArray(attribute) + "=\""
                        + values[m_random.bounded(int(std::size(values)))] + "\"";
        }
        // Depth 0 always closes the element; higher levels do so one time in three, which gives
        // empty elements with no children.
        if (depth == 0 || m_random.bounded(3) == 0) {
            text += "/>";
        } else {
            // Loose content before the closing tag tests how each side counts trailing comments,
            // CDATA, text or white space as child nodes.
            text += ">" + randomStructure(depth - 1) + loose[m_random.bounded(int(std::size(loose)))] + "</" + name
                    + ">";
        }
        if (m_random.bounded(2))
            text += "\n";
    }
    return text;
}

void FuzzPanelValidator::structureChecksMatchDocumentParse()
{
    for (int round = 0; round < 1500; ++round) {
        // A fixed root element wraps the random elements.
        const QByteArray text = "<?xml version=\"1.0\"?>\n<zelmlcfg>\n" + randomStructure(4) + "</zelmlcfg>\n";

        QDomDocument document;
        // The reference needs a well-formed document; on a parse failure the generated text is
        // shown.
        QVERIFY2(document.setContent(text), text.constData());
        m_console.clear();
        QMap<QString, int> comboCounts;
        QMap<QString, int> radioCounts;
        QMap<QString, QString> itemless;
        documentBranchUse(document, QStringLiteral("checkbox"));
        documentBranchUse(document, QStringLiteral("radiobutton"));
        documentItemElements(document, QStringLiteral("combo"), QStringLiteral("item"), comboCounts, itemless);
        documentItemElements(document, QStringLiteral("radio"), QStringLiteral("radiobutton"), radioCounts, itemless);
        // The reference's printed lines, in call order, are the expected output for the scan
        // below.
        const QStringList expected = m_console;

        PanelStructureScan scan;
        QXmlStreamReader xml(text);
        while (!xml.atEnd()) {
            xml.readNext();
            // The scan sees every token, including the final one read before atEnd.
            scan.take(xml);
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        m_console.clear();
        QMap<QString, int> scannedComboCounts;
        QMap<QString, int> scannedRadioCounts;
        QMap<QString, QString> scannedItemless;
        const QString file = QStringLiteral("p.xml");
        // The calls follow the reference's order, so the two message lists line up entry for
        // entry.
        PanelValidator::checkBranchUse(scan, QStringLiteral("checkbox"), file);
        PanelValidator::checkBranchUse(scan, QStringLiteral("radiobutton"), file);
        PanelValidator::checkItemElements(scan, QStringLiteral("combo"), file, scannedComboCounts, scannedItemless);
        PanelValidator::checkItemElements(scan, QStringLiteral("radio"), file, scannedRadioCounts, scannedItemless);

        // On a mismatch the input is printed so it can be replayed.
        if (m_console != expected)
            qInfo().noquote() << text;
        QCOMPARE(m_console, expected);
        QCOMPARE(scannedComboCounts, comboCounts);
        QCOMPARE(scannedRadioCounts, radioCounts);
        QCOMPARE(scannedItemless, itemless);
    }
}

QTEST_MAIN(FuzzPanelValidator)
#include "fuzz_panelvalidator.moc"
