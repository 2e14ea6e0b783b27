// The field selectors DUMP and ASSERT share, each command through its own
// column, and the one list of script command families.
#include "scriptcommandfamilies.h"
#include "scriptfieldselectors.h"

#include <QSet>
#include <QtTest>

class TestScriptFieldSelectors : public QObject
{
    Q_OBJECT

private slots:
    void dumpReadsNumbersOnly_data();
    void dumpReadsNumbersOnly();
    void assertReadsWordsAndNumbers_data();
    void assertReadsWordsAndNumbers();
    void engineHoldsTheCoreFamiliesAndTheWindowTheRest();
};

void TestScriptFieldSelectors::dumpReadsNumbersOnly_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("keyword");
    QTest::addColumn<QString>("name");

    QTest::newRow("0 value") << 0 << int(KeywordValue) << "Value";
    QTest::newRow("1 define value") << 1 << int(KeywordDefineValue) << "DefineValue";
    QTest::newRow("2 label") << 2 << int(KeywordLabel) << "Label";
    QTest::newRow("3 index") << 3 << int(KeywordIndex) << "Index";
    QTest::newRow("4 type info") << 4 << int(KeywordTypeInfo) << "TypeInfo";
    // ASSERT's register value is no DUMP selector.
    QTest::newRow("5 is the value") << 5 << int(KeywordValue) << "Value";
    QTest::newRow("past the rows") << 6 << int(KeywordValue) << "Value";
    QTest::newRow("negative") << -1 << int(KeywordValue) << "Value";
}

void TestScriptFieldSelectors::dumpReadsNumbersOnly()
{
    QFETCH(int, number);
    QFETCH(int, keyword);
    QFETCH(QString, name);
    const ScriptFieldSelectors::DumpField field = ScriptFieldSelectors::dumpField(number);
    QCOMPARE(int(field.keyword), keyword);
    QCOMPARE(QString(field.name), name);
}

void TestScriptFieldSelectors::assertReadsWordsAndNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("field");

    // the words, trimmed and in any case
    QTest::newRow("value") << "value" << int(KeywordValue);
    QTest::newRow("define value in capitals") << "DEFINEVALUE" << int(KeywordDefineValue);
    QTest::newRow("label with spaces") << "  Label " << int(KeywordLabel);
    QTest::newRow("index") << "index" << int(KeywordIndex);
    QTest::newRow("type info") << "TypeInfo" << int(KeywordTypeInfo);
    QTest::newRow("register value") << "registervalue" << ScriptFieldSelectors::RegisterValue;
    // the number forms, which are not the keyword numbers
    QTest::newRow("0 value") << "0" << int(KeywordValue);
    QTest::newRow("1 define value") << "1" << int(KeywordDefineValue);
    QTest::newRow("2 label") << "2" << int(KeywordLabel);
    QTest::newRow("3 index") << " 3" << int(KeywordIndex);
    QTest::newRow("4 type info") << "4" << int(KeywordTypeInfo);
    QTest::newRow("5 register value") << "5" << ScriptFieldSelectors::RegisterValue;
    // anything else reads the value
    QTest::newRow("past the rows") << "6" << int(KeywordValue);
    QTest::newRow("no word, no number") << "text" << int(KeywordValue);
    QTest::newRow("empty") << "" << int(KeywordValue);
}

void TestScriptFieldSelectors::assertReadsWordsAndNumbers()
{
    QFETCH(QString, text);
    QFETCH(int, field);
    QCOMPARE(ScriptFieldSelectors::assertField(text), field);
}

// The engine starts with the core families and the window adds the rest; no
// keyword is in two families, where the later one would replace it silently.
void TestScriptFieldSelectors::engineHoldsTheCoreFamiliesAndTheWindowTheRest()
{
    ScriptEngine engine;
    QSet<QString> keywords;
    for (const ScriptCommandFamily &family : scriptCommandFamilies()) {
        for (const ScriptCommand &command : family.commands(nullptr)) {
            const QString keyword = command.keyword.toUpper();
            QVERIFY2(!keywords.contains(keyword), qPrintable(keyword));
            keywords.insert(keyword);
            QCOMPARE(engine.hasCommand(keyword), family.reach == ScriptCommandFamily::Core);
        }
    }
    QVERIFY(keywords.contains(QStringLiteral("DUMP")));
    QVERIFY(keywords.contains(QStringLiteral("LOAD")));
}

QTEST_APPLESS_MAIN(TestScriptFieldSelectors)
#include "tst_scriptfieldselectors.moc"
