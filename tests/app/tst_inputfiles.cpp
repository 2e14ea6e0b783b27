// Files the program reads, in the forms they come in: panels in four
// encodings with three kinds of line ends, signed and read again; a panel and
// its SVD file behind byte-order marks; files of every kind larger than any
// file read; files of every kind holding bytes that are no text in their
// encoding, said where they stand. Run as child processes of the real program.
#include "programrun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

namespace {

// Attributes on lines of their own: a line end dropped joins them
// ("<checkboxdefine=").
const QString signedPanel = QStringLiteral(R"(DECLARATION
<zelmlcfg version="2.0.0">
    <version label="V1.2.3"/>
    <verticalcontainer>
        <checkbox
            define="ENABLE"
            header="cfg.h" default="1"
            label="Größe é ü ß"/>
        <spinbox define="LEVEL" header="cfg.h"
            range="0;100" default="42"/>
    </verticalcontainer>
</zelmlcfg>
)");

// Every line end made LF.
QString withLineFeeds(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// The limit of every file read, 512 MiB, and one byte more.
constexpr qint64 overLimit = 512LL * 1024 * 1024 + 1;

} // namespace

class TestInputFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void signedPanelsStayReadable_data();
    void signedPanelsStayReadable();
    void markedPanelAndSvdReadAsTheirUtf8Form_data();
    void markedPanelAndSvdReadAsTheirUtf8Form();
    void filesOverTheLimitAreRefused_data();
    void filesOverTheLimitAreRefused();
    void projectWithAnInvalidByteIsKept();
    void bytesThatAreNoTextAreSaidWhereTheyStand_data();
    void bytesThatAreNoTextAreSaidWhereTheyStand();

private:
    QString path(const QString &name) const { return m_dir->filePath(QStringLiteral("work/") + name); }
    void write(const QString &name, const QByteArray &bytes);
    QByteArray read(const QString &name) const;
    // Runs the program in the work folder; the console log comes with stderr.
    // PANEL and SCRIPT in an argument stand for panel.xml and run.script there.
    ProgramRun run(QStringList arguments);
    // run(), with the checks every table row makes: the run ended by itself,
    // and with exitCode unless that is -1.
    ProgramRun runRow(const QStringList &arguments, int exitCode);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestInputFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath("config"));
    QVERIFY(QDir(m_dir->path()).mkpath("work"));
    write("disclaimer.txt", "/* test */\n");
}

void TestInputFiles::write(const QString &name, const QByteArray &bytes)
{
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QByteArray TestInputFiles::read(const QString &name) const
{
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ProgramRun TestInputFiles::run(QStringList arguments)
{
    arguments.replaceInStrings("PANEL", path("panel.xml"));
    arguments.replaceInStrings("SCRIPT", path("run.script"));
    const QString log = m_dir->filePath(QStringLiteral("config/console.log"));
    QFile::remove(log);
    arguments << QStringLiteral("-c") + log;
    ProgramRun result =
        runProgram(QStringLiteral(QUILLMATE_BINARY), arguments, path(QString()), m_dir->filePath("config"), 60000);
    QFile console(log);
    if (console.open(QIODevice::ReadOnly))
        result.stdErr += QString::fromUtf8(console.readAll());
    return result;
}

ProgramRun TestInputFiles::runRow(const QStringList &arguments, int exitCode)
{
    const ProgramRun result = run(arguments);
    [&] {
        QVERIFY2(result.finished, "the run did not end by itself");
        QVERIFY2(result.exitCode >= 0, qPrintable(result.stdErr));
        if (exitCode >= 0)
            QVERIFY2(result.exitCode == exitCode, qPrintable(QString::number(result.exitCode) + result.stdErr));
    }();
    return result;
}

// ---------------------------------------------------------------------------
// Signing

void TestInputFiles::signedPanelsStayReadable_data()
{
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<QByteArray>("mark");
    QTest::addColumn<QString>("declaration");
    QTest::addColumn<QString>("lineEnd");

    const struct {
        const char *name;
        const char *codec;
        const char *mark;
        const char *declaration;
    } encodings[] = {
        {"UTF-8", "UTF-8", "", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"},
        {"ISO-8859-1", "ISO-8859-1", "", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"},
        {"UTF-16 LE", "UTF-16LE", "\xFF\xFE", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>"},
        {"UTF-16 BE", "UTF-16BE", "\xFE\xFF", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>"},
    };
    const struct {
        const char *name;
        const char *text;
    } lineEnds[] = {{"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}};
    for (const auto &encoding : encodings) {
        for (const auto &lineEnd : lineEnds) {
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(encoding.name, lineEnd.name)))
                << QByteArray(encoding.codec) << QByteArray(encoding.mark) << QString::fromLatin1(encoding.declaration)
                << QString::fromLatin1(lineEnd.text);
        }
    }
}

// Signed, a panel keeps its encoding, byte-order mark and declaration, and
// its text but for its line ends (CR LF now) and the checksum; it gives the
// header it gave before and is read as signed.
void TestInputFiles::signedPanelsStayReadable()
{
    QFETCH(QByteArray, codec);
    QFETCH(QByteArray, mark);
    QFETCH(QString, declaration);
    QFETCH(QString, lineEnd);
    QTextCodec *encoding = QTextCodec::codecForName(codec);
    QVERIFY(encoding);
    const QString text = QString(signedPanel).replace("DECLARATION", declaration).replace("\n", lineEnd);
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    write("panel.xml", mark + encoding->fromUnicode(text.constData(), text.size(), &state));
    QCOMPARE(state.invalidChars, 0);

    // The header the unsigned panel gives.
    const ProgramRun unsignedRun = run({path("panel.xml"), "-q", "-g"});
    QVERIFY2(unsignedRun.finished, "the run did not end by itself");
    QVERIFY2(unsignedRun.exitCode == 0, qPrintable(unsignedRun.stdErr));
    const QByteArray header = read("cfg.h");
    QVERIFY2(header.contains("ENABLE") && header.contains("LEVEL"), header.constData());
    QVERIFY(QFile::remove(path("cfg.h")));

    write("sign.script", "SIGN(" + path("panel.xml").toUtf8() + ")\nEXIT(2)\n");
    const ProgramRun signing = run({"-q", "-b" + path("sign.script")});
    QVERIFY2(signing.finished, "the run did not end by itself");
    QVERIFY2(signing.exitCode == 0, qPrintable(signing.stdErr));
    QVERIFY2(signing.stdErr.contains("Successfully signed"), qPrintable(signing.stdErr));

    const QByteArray signedBytes = read("panel.xml");
    QVERIFY(signedBytes.startsWith(mark));
    QTextCodec::ConverterState decodeState(QTextCodec::IgnoreHeader);
    const QString signedText =
        encoding->toUnicode(signedBytes.constData() + mark.size(), signedBytes.size() - mark.size(), &decodeState);
    QCOMPARE(decodeState.invalidChars, 0);
    // Every line ends in CR LF, no CR or LF stands alone.
    QCOMPARE(signedText.count(QLatin1String("\r\n")), signedText.count(QLatin1Char('\n')));
    QCOMPARE(signedText.count(QLatin1String("\r\n")), signedText.count(QLatin1Char('\r')));
    QVERIFY(signedText.startsWith(declaration + "\r\n"));
    // The text but for the checksum element placed after the root tag.
    QString plain = withLineFeeds(signedText);
    static const QRegularExpression checksumLine(QStringLiteral("\n\t<checksum>([0-9a-f]{64})</checksum>"));
    const QRegularExpressionMatch match = checksumLine.match(plain);
    QVERIFY2(match.hasMatch(), qPrintable(plain));
    // The digest: SHA-256 over the text as UTF-8 with LF line ends, from the
    // checksum's end tag on.
    const QByteArray utf8 = plain.toUtf8();
    const QByteArray covered = utf8.mid(utf8.indexOf("</checksum>"));
    QCOMPARE(match.captured(1).toLatin1(), QCryptographicHash::hash(covered, QCryptographicHash::Sha256).toHex());
    plain.remove(match.capturedStart(), match.capturedLength());
    QCOMPARE(plain, withLineFeeds(text));

    // Read again: the same header, no word of a missing or wrong checksum.
    const ProgramRun signedRun = run({path("panel.xml"), "-q", "-g"});
    QVERIFY2(signedRun.finished, "the run did not end by itself");
    QVERIFY2(signedRun.exitCode == 0, qPrintable(signedRun.stdErr));
    QVERIFY2(!signedRun.stdErr.contains("manipulated"), qPrintable(signedRun.stdErr));
    QVERIFY2(!signedRun.stdErr.contains("No checksum"), qPrintable(signedRun.stdErr));
    QCOMPARE(read("cfg.h"), header);

    // Signed twice, the file stays byte for byte.
    const ProgramRun again = run({"-q", "-b" + path("sign.script")});
    QVERIFY2(again.finished && again.exitCode == 0, qPrintable(again.stdErr));
    QCOMPARE(read("panel.xml"), signedBytes);
}

// The example panel bound to its SVD file, both saved in another encoding
// behind a byte-order mark: the mark names the encoding, also where the
// declaration still says what it said before (an editor's "save as UTF-16"
// leaves it).
void TestInputFiles::markedPanelAndSvdReadAsTheirUtf8Form_data()
{
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<QByteArray>("mark");
    QTest::addColumn<QString>("declared"); // the declarations' encoding; empty: as written (UTF-8 and utf-8)
    QTest::addColumn<QString>("lineEnd");

    QTest::newRow("UTF-16 LE, declared UTF-8") << QByteArray("UTF-16LE") << QByteArray("\xFF\xFE") << QString()
                                               << QStringLiteral("\n");
    QTest::newRow("UTF-16 BE, declared UTF-8, CR LF")
        << QByteArray("UTF-16BE") << QByteArray("\xFE\xFF") << QString() << QStringLiteral("\r\n");
    QTest::newRow("UTF-16 LE, declared UTF-16, CR LF")
        << QByteArray("UTF-16LE") << QByteArray("\xFF\xFE") << QStringLiteral("UTF-16") << QStringLiteral("\r\n");
    QTest::newRow("UTF-8 with its mark, declared UTF-16")
        << QByteArray("UTF-8") << QByteArray("\xEF\xBB\xBF") << QStringLiteral("UTF-16") << QStringLiteral("\n");
}

void TestInputFiles::markedPanelAndSvdReadAsTheirUtf8Form()
{
    QFETCH(QByteArray, codec);
    QFETCH(QByteArray, mark);
    QFETCH(QString, declared);
    QFETCH(QString, lineEnd);
    QTextCodec *encoding = QTextCodec::codecForName(codec);
    QVERIFY(encoding);
    QVERIFY(QDir(path(QString())).mkpath("utf8"));
    QVERIFY(QDir(path(QString())).mkpath("marked"));
    for (const char *name : {"registers.xml", "demo.svd"}) {
        QFile original(QStringLiteral(QUILLMATE_EXAMPLES "/") + QLatin1String(name));
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        write(QStringLiteral("utf8/") + name, bytes);
        QString text = QString::fromUtf8(bytes);
        static const QRegularExpression declaration(QStringLiteral("encoding=\"[^\"]*\""));
        QVERIFY(text.contains(declaration));
        if (!declared.isEmpty())
            text.replace(declaration, QStringLiteral("encoding=\"%1\"").arg(declared));
        text.replace(QLatin1Char('\n'), lineEnd);
        QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
        write(QStringLiteral("marked/") + name, mark + encoding->fromUnicode(text.constData(), text.size(), &state));
        QCOMPARE(state.invalidChars, 0);
    }
    QByteArray headers[2];
    const QString folders[2] = {QStringLiteral("utf8/"), QStringLiteral("marked/")};
    for (int i = 0; i < 2; ++i) {
        const ProgramRun generated = run({path(folders[i] + "registers.xml"), "-q", "-g"});
        QVERIFY2(generated.finished, "the run did not end by itself");
        QVERIFY2(generated.exitCode == 0, qPrintable(folders[i] + generated.stdErr));
        // Signed in UTF-8, the panel's checksum holds in the other encoding.
        QVERIFY2(!generated.stdErr.contains("manipulated"), qPrintable(generated.stdErr));
        headers[i] = read(folders[i] + "demo_registers.h");
        // The validation reads the panel and the SVD file once more, on their own.
        write("validate.script", "VALIDATE(" + path(folders[i] + "registers.xml").toUtf8() + ")\n");
        const ProgramRun validated =
            run({path(folders[i] + "registers.xml"), "-q", "-b" + path("validate.script")});
        QVERIFY2(validated.finished, "the run did not end by itself");
        QVERIFY2(validated.exitCode == 0, qPrintable(validated.stdErr));
        QVERIFY2(validated.stdErr.contains("Finished validation"), qPrintable(validated.stdErr));
        QVERIFY2(!validated.stdErr.contains("parse"), qPrintable(validated.stdErr));
    }
    QVERIFY2(headers[0].contains("#define"), headers[0].constData());
    QCOMPARE(headers[1], headers[0]);
}

// ---------------------------------------------------------------------------
// Sizes

void TestInputFiles::filesOverTheLimitAreRefused_data()
{
    // The oversized file is "big" with the given ending; the run's arguments
    // and script name it. exitCode -1: a script error that does not end the
    // run, so only the message and a clean end count.
    QTest::addColumn<QString>("bigFile");
    QTest::addColumn<QByteArray>("panel");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("exitCode");

    const QByteArray plainPanel = R"(<?xml version="1.0" encoding="UTF-8"?>
<zelmlcfg version="2.0.0">
    <verticalcontainer>
        <spinbox define="LEVEL" header="cfg.h" range="0;100" default="42"/>
        <table define="SEQ" numrows="2"/>
        <edit define="HEXFILE" default="WORK/big.hex"/>
    </verticalcontainer>
</zelmlcfg>
)";
    const QByteArray svdPanel = R"(<?xml version="1.0" encoding="UTF-8"?>
<zelmlcfg version="2.0.0">
    <svd file="big.svd"/>
    <verticalcontainer>
        <spinbox define="LEVEL" header="cfg.h" range="0;100" default="42"/>
    </verticalcontainer>
</zelmlcfg>
)";
    const QByteArray pinPanel = R"(<?xml version="1.0" encoding="UTF-8"?>
<zelmlcfg version="2.0.0">
    <pinmapping file="big.xml"/>
    <verticalcontainer>
        <spinbox define="LEVEL" header="cfg.h" range="0;100" default="42"/>
    </verticalcontainer>
</zelmlcfg>
)";

    QTest::newRow("panel, -g") << "big.xml" << plainPanel << QStringList{"BIG", "-q", "-g"} << QByteArray() << 1;
    QTest::newRow("panel, LOAD") << "big.xml" << plainPanel << QStringList{"PANEL", "-q", "-g", "-bSCRIPT"}
                                 << QByteArray("LOAD(big.xml)\n") << -1;
    QTest::newRow("project, -s") << "big.qlmp" << plainPanel << QStringList{"BIG", "-q", "-s"} << QByteArray() << 1;
    QTest::newRow("project, LOAD") << "big.qlmp" << plainPanel << QStringList{"PANEL", "-q", "-g", "-bSCRIPT"}
                                   << QByteArray("LOAD(big.qlmp)\n") << -1;
    QTest::newRow("script, -b") << "big.script" << plainPanel << QStringList{"PANEL", "-q", "-g", "-bBIG"}
                                << QByteArray() << 1;
    QTest::newRow("table, LOADTABLE") << "big.xml" << plainPanel << QStringList{"PANEL", "-q", "-g", "-bSCRIPT"}
                                      << QByteArray("LOADTABLE(SEQ, big.xml)\n") << -1;
    QTest::newRow("HEX, WRITEBSL") << "big.hex" << plainPanel << QStringList{"PANEL", "-q", "-g", "-bSCRIPT"}
                                   << QByteArray("WRITEBSL(HEXFILE)\n") << -1;
    QTest::newRow("SVD of the panel, -g") << "big.svd" << svdPanel << QStringList{"PANEL", "-q", "-g"} << QByteArray()
                                          << 1;
    QTest::newRow("SVD, GENERATEXMLFROMSVD") << "big.svd" << plainPanel << QStringList{"-q", "-bSCRIPT"}
                                             << QByteArray("GENERATEXMLFROMSVD(big.svd, 1)\nEXIT(2)\n") << -1;
    QTest::newRow("pin mapping, -g") << "big.xml" << pinPanel << QStringList{"PANEL", "-q", "-g"} << QByteArray()
                                     << -1;
}

// A sparse file one byte over the limit (no disk space taken) is refused
// before it is read, with its size; the run ends by itself, without a signal.
void TestInputFiles::filesOverTheLimitAreRefused()
{
    QFETCH(QString, bigFile);
    QFETCH(QByteArray, panel);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, script);
    QFETCH(int, exitCode);
    const QByteArray work = path(QString()).chopped(1).toUtf8();
    write("panel.xml", QByteArray(panel).replace("WORK", work));
    {
        QFile big(path(bigFile));
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(overLimit));
    }
    if (!script.isEmpty())
        write("run.script", script);
    arguments.replaceInStrings("BIG", path(bigFile));
    const ProgramRun result = runRow(arguments, exitCode);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(result.stdErr.contains("file too large"), qPrintable(result.stdErr));
    QVERIFY2(result.stdErr.contains(QString::number(overLimit)), qPrintable(result.stdErr));
    QCOMPARE(QFileInfo(path(bigFile)).size(), overLimit);
}

// ---------------------------------------------------------------------------
// Encoding

// A project byte that is not UTF-8 refuses the file, with its line and
// column: the value is not replaced by the element's default, and -s keeps
// the file as it is.
void TestInputFiles::projectWithAnInvalidByteIsKept()
{
    write("panel.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<zelmlcfg version="2.0.0">
    <verticalcontainer>
        <edit define="NAME" header="cfg.h" default="none"/>
        <spinbox define="LEVEL" header="cfg.h" range="0;100" default="42"/>
    </verticalcontainer>
</zelmlcfg>
)");
    const QByteArray project = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<qlmpxml version=\"2.5.0\">\r\n"
                               "    <XmlFile>panel.xml</XmlFile>\r\n    <ActiveElements>\r\n"
                               "        <SpinBox><define>LEVEL</define><value>7</value></SpinBox>\r\n"
                               "        <LineEdit><define>NAME</define><value>Gr\xF6\xDF" "e</value></LineEdit>\r\n"
                               "    </ActiveElements>\r\n</qlmpxml>\r\n";
    write("old.qlmp", project);

    const ProgramRun result = run({path("old.qlmp"), "-q", "-s"});
    QVERIFY2(result.finished, "the run did not end by itself");
    QVERIFY2(result.exitCode == 1, qPrintable(QString::number(result.exitCode) + result.stdErr));
    QCOMPARE(read("old.qlmp"), project);
    QVERIFY(!QFile::exists(path("cfg.h")));
    QVERIFY2(result.stdErr.contains("incorrectly encoded"), qPrintable(result.stdErr));
    // Line 6, after the 48 characters up to "<value>Gr", and why the byte is none.
    QVERIFY2(result.stdErr.contains("Line 6, column 48"), qPrintable(result.stdErr));
    QVERIFY2(result.stdErr.contains("Byte 0xF6 is never part of UTF-8."),
             qPrintable(result.stdErr));
    QVERIFY2(!result.stdErr.contains("manipulated"), qPrintable(result.stdErr));
}

void TestInputFiles::bytesThatAreNoTextAreSaidWhereTheyStand_data()
{
    // The file of the row is written beside panel.xml (which it may be); the
    // run's arguments and script name them. exitCode -1: a read that does
    // not end the run, so only the message and a clean end count.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("panel");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("said"); // FILE stands for the file's path

    const auto panelWith = [](const QByteArray &value, const QByteArray &after = QByteArray()) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zelmlcfg version=\"2.0.0\">\n<verticalcontainer>\n"
               "<edit define=\"A\" header=\"a.h\" default=\"ab" + value + "cd\"/>\n"
               "<spinbox define=\"LEVEL\" header=\"cfg.h\" range=\"0;100\" default=\"42\"/>\n"
               "</verticalcontainer>\n</zelmlcfg>\n" + after;
    };
    const QByteArray plainPanel = panelWith("");
    const QStringList header{"FILE", "-q", "-g"};
    // The place of the panel's default: line 4, after the 41 characters up to "ab".
    const auto refused = [](const QString &why) {
        return QStringList{"XML Error: XML not well-formed: Encountered incorrectly encoded content. " + why
                               + "  (FILE line 4, column 41)",
                           "XML not well-formed in FILE, line 4, column 41: Encountered incorrectly encoded content. "
                               + why};
    };
    QTest::newRow("panel, encoded surrogate")
        << "panel.xml" << panelWith("\xED\xA0\x80") << QByteArray() << header << QByteArray() << 1
        << refused("Bytes ED A0 80 encode the surrogate U+D800, which is no character.");
    QTest::newRow("panel, overlong NUL")
        << "panel.xml" << panelWith("\xC0\x80") << QByteArray() << header << QByteArray() << 1
        << refused("Bytes C0 80 are an overlong UTF-8 form of U+0000.");
    QTest::newRow("panel, stray lead byte")
        << "panel.xml" << panelWith("\xE9") << QByteArray() << header << QByteArray() << 1
        << refused("Byte 0xE9 starts a UTF-8 sequence of 3 bytes, cut short by byte 0x63.");
    QTest::newRow("panel, byte never in UTF-8") << "panel.xml" << panelWith("\xFF") << QByteArray() << header
                                                << QByteArray() << 1 << refused("Byte 0xFF is never part of UTF-8.");
    QTest::newRow("panel, cut short by its end")
        << "panel.xml" << panelWith("", "\xE2\x82") << QByteArray() << header << QByteArray() << 1
        << QStringList{"Encountered incorrectly encoded content. Byte 0xE2 starts a UTF-8 sequence of 3 bytes, cut "
                       "short by the end of the file.  (FILE line 8, column 0)"};
    // Half of a surrogate pair in a UTF-16 panel: a mistake of the panel.
    QString wide = QString::fromUtf8(plainPanel);
    wide.replace(QLatin1String("UTF-8"), QLatin1String("UTF-16"));
    wide.replace(QLatin1String("abcd"), QStringLiteral("ab") + QChar(0xD800) + QStringLiteral("cd"));
    QByteArray utf16("\xFF\xFE");
    for (const QChar c : qAsConst(wide))
        utf16 += char(c.unicode() & 0xFF), utf16 += char(c.unicode() >> 8);
    QTest::newRow("UTF-16 panel, half a surrogate pair")
        << "panel.xml" << utf16 << QByteArray() << header << QByteArray() << 1
        << QStringList{"XML Error: Code unit 0xD800 is half of a surrogate pair without its other half, no "
                       "character. It is read as \"?\":  (FILE line 4, column 41)",
                       "The panel has 1 mistake(s) that change its defines; the first: Code unit 0xD800"};

    // The files a panel names, each in its own reader's form.
    const QByteArray include = "<?xml version=\"1.0\"?>\n<zelmlcfg version=\"2.0.0\">\n"
                               "<checkbox define=\"B\" header=\"b.h\" label=\"Gr\xF6\xDF" "e\"/>\n</zelmlcfg>\n";
    QTest::newRow("included file")
        << "inc.xml" << include
        << QByteArray(plainPanel).replace("<verticalcontainer>\n", "<verticalcontainer>\n<include>inc.xml</include>\n")
        << QStringList{"PANEL", "-q", "-g"} << QByteArray() << 1
        << QStringList{"XML Error: XML not well-formed: Encountered incorrectly encoded content. Byte 0xF6 is never "
                       "part of UTF-8.  (FILE line 3, column 43)"};
    const QByteArray svd = "<?xml version=\"1.0\"?>\n<device>\n<name>D\xFF</name>\n<peripherals/>\n</device>\n";
    const QStringList svdSaid{"Encountered incorrectly encoded content. Byte 0xFF is never part of UTF-8.",
                              "line 3, column 7"};
    QTest::newRow("SVD file of the panel")
        << "chip.svd" << svd
        << QByteArray(plainPanel).replace("<verticalcontainer>", "<svd file=\"chip.svd\"/>\n<verticalcontainer>")
        << QStringList{"PANEL", "-q", "-g"} << QByteArray() << 1 << svdSaid;
    QTest::newRow("SVD file, GENERATEXMLFROMSVD")
        << "chip.svd" << svd << plainPanel << QStringList{"-q", "-bSCRIPT"}
        << QByteArray("GENERATEXMLFROMSVD(chip.svd, 1)\nEXIT(2)\n") << -1 << svdSaid;
    QTest::newRow("pin mapping")
        << "pins.xml" << QByteArray("<?xml version=\"1.0\"?>\n<pinmapping>\n<chipname name=\"X\xFF\"/>\n</pinmapping>\n")
        << QByteArray(plainPanel).replace("<verticalcontainer>", "<pinmapping file=\"pins.xml\"/>\n<verticalcontainer>")
        << QStringList{"PANEL", "-q", "-g"} << QByteArray() << -1
        << QStringList{"Encountered incorrectly encoded content. Byte 0xFF is never part of UTF-8.",
                       "line 3, column 17"};
    QTest::newRow("parameter map")
        << "params.xml"
        << QByteArray("<?xml version=\"1.0\"?>\n<parameters>\n<parameter ID=\"A\" Text=\"Gr\xF6\xDF" "e\"/>\n</parameters>\n")
        << QByteArray(plainPanel).replace("<verticalcontainer>", "<parametermap file=\"params.xml\"/>\n<verticalcontainer>")
        << QStringList{"PANEL", "-q", "-g"} << QByteArray() << -1
        << QStringList{"Encountered incorrectly encoded content. Byte 0xF6 is never part of UTF-8.",
                       "Line 3, column 26"};
    QTest::newRow("table file, LOADTABLE")
        << "steps.xml"
        << QByteArray("<?xml version=\"1.0\"?>\n<qlmpxml version=\"1.0\"><XmlFile>panel.xml</XmlFile><ActiveElements>\n"
                      "<Table><define>SEQ</define><value>R,0,0,1,\xE9,;</value></Table>\n</ActiveElements></qlmpxml>\n")
        << QByteArray(plainPanel).replace("<verticalcontainer>\n", "<verticalcontainer>\n<table define=\"SEQ\" numrows=\"2\"/>\n")
        << QStringList{"PANEL", "-q", "-g", "-bSCRIPT"} << QByteArray("LOADTABLE(SEQ, steps.xml)\n") << -1
        << QStringList{"Encountered incorrectly encoded content. Byte 0xE9 starts a UTF-8 sequence of 3 bytes, cut "
                       "short by byte 0x2C. (line 3, column 42)"};
}

// Bytes that are no text in the file's encoding are said at their own line
// and column (where the reader stops), with why; a panel holding them writes
// nothing.
void TestInputFiles::bytesThatAreNoTextAreSaidWhereTheyStand()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, panel);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, script);
    QFETCH(int, exitCode);
    QFETCH(QStringList, said);
    if (!panel.isEmpty())
        write("panel.xml", panel);
    write(file, bytes);
    if (!script.isEmpty())
        write("run.script", script);
    arguments.replaceInStrings("FILE", path(file));
    const ProgramRun result = runRow(arguments, exitCode);
    if (QTest::currentTestFailed())
        return;
    for (QString line : said) {
        line.replace(QLatin1String("FILE"), path(file));
        QVERIFY2(result.stdErr.contains(line), qPrintable(line + QStringLiteral("\nnot in:\n") + result.stdErr));
    }
    // A panel that does not read writes no header.
    if (exitCode == 1) {
        QVERIFY(!QFile::exists(path("a.h")));
        QVERIFY(!QFile::exists(path("cfg.h")));
    }
}

QTEST_GUILESS_MAIN(TestInputFiles)
#include "tst_inputfiles.moc"
