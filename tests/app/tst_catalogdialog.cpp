// The catalog dialog on a panel of our own with a parameter map: which
// columns it shows and filters, the filters as a table of cases, and a record
// applied to elements, an image and a plot.

#include "floatseriesdata.h"
#include "image.h"
#include "myqwtplot.h"
#include "panelfixture.h"
#include "selectfromcatalogdialog.h"

#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QTableView>
#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>

namespace {

// Four parameters in all, the two inside the parametergroup included, as init checks. DisplayMask
// 1 puts a column in the record table and Filter 1 gives it a filter row, so SUPPLY is filtered
// but hidden, and DOC is shown but never filtered.
const char *const parameterMap =
    "<parameters>"
    "<parameter ID=\"Part\" Text=\"Part number\" type=\"text\" comment=\"The part\" DisplayMask=\"1\" Filter=\"1\"/>"
    "<parametergroup>"
    "<parameter ID=\"MULT\" Text=\"PLL multiplier\" type=\"ul32\" comment=\"Multiplier\" min=\"1\" max=\"16\" "
    "DisplayMask=\"1\" Filter=\"1\"/>"
    "<parameter ID=\"SUPPLY\" Text=\"Supply\" Unit=\" V\" type=\"float\" comment=\"Volts\" DisplayMask=\"0\" "
    "Filter=\"1\"/>"
    "</parametergroup>"
    "<parameter ID=\"DOC\" Text=\"Data sheet\" type=\"URL\" comment=\"sheet\" DisplayMask=\"1\"/>"
    "</parameters>";

// The columns: Part, NAME (no parameter), MULT, SUPPLY, DOC, PIC, CURVE.
const char *const catalog =
    "<Catalog>"
    "<CatalogEntry Part=\"QM-A\" NAME=\"alpha\" MULT=\"2\" SUPPLY=\"1.8 V\" DOC=\"http://a\" PIC=\"pic.png\" "
    "CURVE=\"0,0;10,100\"/>"
    "<CatalogEntry Part=\"qm-b\" NAME=\"beta\" MULT=\"10\" SUPPLY=\"3.3 V\" DOC=\"http://b\" PIC=\"\" CURVE=\"\"/>"
    "<CatalogEntry Part=\"QM-FAST\" NAME=\"gamma\" MULT=\"16\" SUPPLY=\"\" DOC=\"\" PIC=\"\" CURVE=\"\"/>"
    "<CatalogEntry Part=\"other\" NAME=\"d;e=f\" MULT=\"x\" SUPPLY=\"5 V\" DOC=\"\" PIC=\"\" CURVE=\"\"/>"
    "</Catalog>";

// Each element's define matches a catalog column, so applying a record can reach it, while Part
// has no element at all. The plot's maxX 50 and maxY 5 are the bounds that a record's CURVE cell
// replaces.
const char *const panelBody =
    "<verticalcontainer>"
    "<spinbox define=\"MULT\" range=\"0;100\" default=\"1\"/>"
    "<doublespinbox define=\"SUPPLY\" range=\"0;9\" default=\"1\" step=\"0.1\"/>"
    "<edit define=\"NAME\" default=\"none\"/>"
    "<edit define=\"DOC\" default=\"\"/>"
    "<image define=\"PIC\" file=\"\"/>"
    "<plot define=\"CURVE\" maxX=\"50\" maxY=\"5\"><curve data=\"MULT\"/></plot>"
    "</verticalcontainer>";

} // namespace

class TestCatalogDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void tablesFollowTheParameterMap();
    void filters_data();
    void filters();
    void emptiedFilterRowRemovesTheFilter();
    void recordFillsElementsImageAndPlot();
    void columnWithoutParameterIsTypedOther();
    void plotPointsAreBounded();
    void missingCatalogLeavesAnEmptyDialog();
    void elementValues_data();
    void elementValues();
    void exampleCatalog();

private:
    // Builds a new dialog on the fixture's catalog.xml at each call, so a test that rewrites that
    // file first sees the new records.
    std::unique_ptr<SelectFromCatalogDialog> dialog();
    // Rebuilt by init and dropped by cleanup, so every test starts from a freshly loaded panel
    // holding its default values.
    std::unique_ptr<PanelFixture> m_fixture;
};

void TestCatalogDialog::init()
{
    m_fixture = std::make_unique<PanelFixture>();
    writeTestFile(m_fixture->env->path("params.xml"), parameterMap);
    writeTestFile(m_fixture->env->path("catalog.xml"), catalog);
    // A 4 by 3 picture, loaded through the first record's PIC cell;
    // recordFillsElementsImageAndPlot checks its size.
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(m_fixture->env->path("pic.png")));
    // The second argument goes into the panel header, whose parametermap tag names the params.xml
    // written just above.
    QVERIFY(m_fixture->load(panelBody, "<parametermap file=\"params.xml\"/>"));
    QCOMPARE(m_fixture->window->panel()->header().parameterMap.size(), 4);
}

void TestCatalogDialog::cleanup()
{
    m_fixture.reset();
}

std::unique_ptr<SelectFromCatalogDialog> TestCatalogDialog::dialog()
{
    return std::make_unique<SelectFromCatalogDialog>(m_fixture->window.get(), m_fixture->env->path("catalog.xml"),
                                                     m_fixture->window->panel());
}

void TestCatalogDialog::tablesFollowTheParameterMap()
{
    auto d = dialog();
    QCOMPARE(d->windowTitle(), QString("Select a record from the database to fill in the values"));
    // One entry per catalog column in catalog order, holding the index into the parameter map, or
    // -1 where no parameter has that ID (NAME, PIC and CURVE).
    QCOMPARE(d->columnParameter, (QList<int>{0, -1, 1, 2, 3, -1, -1}));
    // Catalog column indices with DisplayMask 1: Part 0, MULT 2 and DOC 4, while SUPPLY at 3 stays
    // hidden.
    QCOMPARE(d->shownColumns, (QList<int>{0, 2, 4}));
    // Part, MULT and SUPPLY carry Filter 1 and become filter rows 0, 1 and 2 in that order.
    QCOMPARE(d->filterColumns, (QList<int>{0, 2, 3}));

    QStandardItemModel *filters = d->filterModel();
    QCOMPARE(filters->rowCount(), 3);
    QCOMPARE(filters->headerData(0, Qt::Horizontal).toString(), QString("Min"));
    QCOMPARE(filters->headerData(1, Qt::Horizontal).toString(), QString("Max"));
    QCOMPARE(filters->headerData(1, Qt::Vertical).toString(), QString("PLL multiplier"));
    // The tooltip is the parameter comment with its min..max range appended; SUPPLY has no range,
    // so the next line expects the comment alone.
    QCOMPARE(filters->headerData(1, Qt::Vertical, Qt::ToolTipRole).toString(), QString("Multiplier (1..16)"));
    QCOMPARE(filters->headerData(2, Qt::Vertical, Qt::ToolTipRole).toString(), QString("Volts"));

    QStandardItemModel *records = d->recordModel();
    QCOMPARE(records->rowCount(), 4);
    QCOMPARE(records->columnCount(), 3);
    // The blank in the parameter Text becomes a line break in the record header.
    QCOMPARE(records->headerData(0, Qt::Horizontal).toString(), QString("Part\nnumber"));
    QCOMPARE(records->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(), QString("Multiplier"));
    // Record columns are the shown columns only, so row 1 holds the Part, MULT and DOC of the
    // second entry.
    QCOMPARE(records->item(1, 0)->text(), QString("qm-b"));
    QCOMPARE(records->item(1, 1)->text(), QString("10"));
    QCOMPARE(records->item(1, 2)->text(), QString("http://b"));
    // The view sits on the proxy, so its row numbers count filtered rows and must be mapped back
    // before a record is applied.
    QCOMPARE(d->recordView()->model(), static_cast<QAbstractItemModel *>(d->proxy()));
    QCOMPARE(d->recordView()->selectionBehavior(), QAbstractItemView::SelectRows);
}

void TestCatalogDialog::filters_data()
{
    // One cell text per filter row (Part, MULT, SUPPLY), min and max.
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("parts");

    QTest::newRow("none") << QStringList{"", "", "", "", "", ""} << QStringList{"QM-A", "qm-b", "QM-FAST", "other"};
    // Part text matches as a substring without regard to case, so qm- hits the three QM entries
    // but not other.
    QTest::newRow("text ignores case") << QStringList{"qm-", "", "", "", "", ""}
                                       << QStringList{"QM-A", "qm-b", "QM-FAST"};
    QTest::newRow("text in the max cell is not read") << QStringList{"", "zzz", "", "", "", ""}
                                                      << QStringList{"QM-A", "qm-b", "QM-FAST", "other"};
    // MULT at least 10 keeps the entries with 10 and 16; the MULT x of other reads as 0 and drops
    // out.
    QTest::newRow("min only") << QStringList{"", "", "10", "", "", ""} << QStringList{"qm-b", "QM-FAST"};
    // MULT at most 9 keeps 2 and the 0 that x reads as, and the empty min sets no lower limit.
    QTest::newRow("max only, no number reads 0") << QStringList{"", "", "", "9", "", ""}
                                                 << QStringList{"QM-A", "other"};
    // Both bounds are inclusive, so 2 and 10 pass and 16 does not.
    QTest::newRow("closed range") << QStringList{"", "", "2", "10", "", ""} << QStringList{"QM-A", "qm-b"};
    // SUPPLY at least 3: 3.3 V and 5 V pass on the number before the blank, 1.8 V fails, and an
    // empty cell reads 0 and fails.
    QTest::newRow("number with a unit after a blank") << QStringList{"", "", "", "", "3", ""}
                                                      << QStringList{"qm-b", "other"};
    // SUPPLY at most 2: 1.8 V passes, and so does the empty cell of QM-FAST, read as 0.
    QTest::newRow("empty cell reads 0") << QStringList{"", "", "", "", "", "2"} << QStringList{"QM-A", "QM-FAST"};
    // Part QM keeps the first three, MULT at least 3 drops QM-A, and SUPPLY from 1 to 4 drops the
    // 0 of QM-FAST, leaving qm-b.
    QTest::newRow("all must pass") << QStringList{"QM", "", "3", "", "1", "4"} << QStringList{"qm-b"};
    // 17 is above every MULT in the catalog.
    QTest::newRow("no row passes") << QStringList{"", "", "17", "", "", ""} << QStringList();
}

void TestCatalogDialog::filters()
{
    QFETCH(QStringList, cells);
    auto d = dialog();
    // Cell i goes to filter row i / 2 and column i % 2, so cells 2 and 3 are the MULT min and max,
    // and cells 4 and 5 the SUPPLY min and max.
    for (int i = 0; i < cells.size(); ++i)
        d->filterModel()->setData(d->filterModel()->index(i / 2, i % 2), cells.at(i));
    // The user ends an edit: the filter table's delegate tells the dialog.
    emit d->filterView()->itemDelegate()->closeEditor(nullptr);
    // Column 0 of the proxy is Part, the first shown column.
    QStringList parts;
    for (int row = 0; row < d->proxy()->rowCount(); ++row)
        parts.append(d->proxy()->index(row, 0).data().toString());
    QTEST(parts, "parts");
}

void TestCatalogDialog::emptiedFilterRowRemovesTheFilter()
{
    auto d = dialog();
    // Only the MULT min cell is filled. The filter keeps catalog column 2, not record column 1,
    // and the empty max becomes the upper bound 999999999.9.
    d->filterModel()->setData(d->filterModel()->index(1, 0), "11");
    d->updateFilters();
    QCOMPARE(d->filters.size(), 1);
    QVERIFY(d->filters.first().numeric);
    QCOMPARE(d->filters.first().column, 2);
    QCOMPARE(d->filters.first().min, 11.0);
    QCOMPARE(d->filters.first().max, 999999999.9);
    // Only the 16 of QM-FAST is at least 11.
    QCOMPARE(d->proxy()->rowCount(), 1);
    // Emptying the row's only filled cell removes its filter entirely, so no 0..max filter is left
    // behind.
    d->filterModel()->setData(d->filterModel()->index(1, 0), "");
    d->updateFilters();
    QVERIFY(d->filters.isEmpty());
    QCOMPARE(d->proxy()->rowCount(), 4);
}

void TestCatalogDialog::recordFillsElementsImageAndPlot()
{
    auto d = dialog();
    // A click on the first row of the filtered view applies that record.
    d->filterModel()->setData(d->filterModel()->index(0, 0), "-a");
    d->updateFilters();
    QCOMPARE(d->proxy()->rowCount(), 1);
    // Shown so the view is laid out and visualRect gives the cell's real position; the click hits
    // column 1, MULT, of the one row.
    d->show();
    const QRect cell = d->recordView()->visualRect(d->proxy()->index(0, 1));
    QTest::mouseClick(d->recordView()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());

    QCOMPARE(m_fixture->value("MULT"), QString("2"));
    // The unit after the blank is cut off before the double spin box takes 1.8.
    QCOMPARE(m_fixture->value("SUPPLY").toDouble(), 1.8);
    QCOMPARE(m_fixture->value("NAME"), QString("alpha"));
    // A URL value becomes a link whose text is the parameter comment, sheet.
    QCOMPARE(m_fixture->value("DOC"), QString("<a href=\"http://a\">sheet</a>"));
    auto *image = qobject_cast<Image *>(m_fixture->window->panel()->registries().imagesByName.value("PIC"));
    QVERIFY(image);
    // The PIC cell named pic.png, which the image loaded.
    QCOMPARE(image->pixmap(Qt::ReturnByValue).size(), QSize(4, 3));

    auto *plot = qobject_cast<MyQwtPlot *>(m_fixture->window->panel()->registries().plotsByName.value("CURVE"));
    QVERIFY(plot);
    // The CURVE points 0,0 and 10,100 replace the panel's maxX 50 and maxY 5 with their own
    // bounds, and the axes follow them.
    QCOMPARE(plot->minX, 0u);
    QCOMPARE(plot->maxX, 10u);
    QCOMPARE(plot->minY, 0.0f);
    QCOMPARE(plot->maxY, 100.0f);
    QCOMPARE(plot->axisScaleDiv(QwtPlot::xBottom).upperBound(), 10.0);
    QCOMPARE(plot->axisScaleDiv(QwtPlot::yLeft).upperBound(), 100.0);
    const QwtPlotItemList curves = plot->itemList(QwtPlotItem::Rtti_PlotCurve);
    QVERIFY(!curves.isEmpty());
    FloatSeriesData *series = MyQwtPlot::seriesOf(static_cast<QwtPlotCurve *>(curves.first()));
    QVERIFY(series);
    // The capacity is the x span, 10 minus 0. The samples lie on the line from 0,0 to 10,100, y =
    // 10x for x from 0 to 9, giving 0 through 90.
    QCOMPARE(series->capacity(), 10);
    QList<float> samples;
    for (size_t i = 0; i < series->size(); ++i)
        samples.append(float(series->sample(i).y()));
    QCOMPARE(samples, (QList<float>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90}));

    // A text with the item separators of setDef arrives whole.
    d->applyRecord(3);
    QCOMPARE(m_fixture->value("NAME"), QString("d;e=f"));
    // An empty number cell sets 0; empty image and curve cells leave them be.
    d->applyRecord(2);
    QCOMPARE(m_fixture->value("SUPPLY").toDouble(), 0.0);
    QCOMPARE(m_fixture->value("MULT"), QString("16"));
    // The empty CURVE cell of QM-FAST left the bounds set by the earlier record.
    QCOMPARE(plot->maxX, 10u);
}

void TestCatalogDialog::columnWithoutParameterIsTypedOther()
{
    // NAME has no parameter: its text goes in unchanged, and the columns after
    // it keep their own parameters (MULT stays a number, DOC a link).
    auto d = dialog();
    // Record 1 is qm-b, with NAME beta and MULT 10.
    d->applyRecord(1);
    QCOMPARE(m_fixture->value("NAME"), QString("beta"));
    QCOMPARE(m_fixture->value("MULT"), QString("10"));
    QCOMPARE(m_fixture->value("DOC"), QString("<a href=\"http://b\">sheet</a>"));
    // Rows outside the catalog do nothing.
    d->applyRecord(-1);
    d->applyRecord(99);
    // NAME still holds beta from record 1, so neither out-of-range call changed it.
    QCOMPARE(m_fixture->value("NAME"), QString("beta"));
}

void TestCatalogDialog::plotPointsAreBounded()
{
    // Huge, negative, reversed and broken points: bounded axes, at most a
    // buffer's worth of samples, no hang.
    writeTestFile(m_fixture->env->path("catalog.xml"),
                  "<Catalog><CatalogEntry CURVE=\"0,1;1e300,2;-5,x;;7;nan,nan;inf,3\"/>"
                  "<CatalogEntry CURVE=\"5,1;3,2;3,9\"/></Catalog>");
    auto d = dialog();
    d->applyRecord(0);
    auto *plot = qobject_cast<MyQwtPlot *>(m_fixture->window->panel()->registries().plotsByName.value("CURVE"));
    // 1e300 and inf clamp to the largest quint32 instead of overflowing the unsigned bound.
    QCOMPARE(plot->maxX, std::numeric_limits<quint32>::max());
    FloatSeriesData *series =
        MyQwtPlot::seriesOf(static_cast<QwtPlotCurve *>(plot->itemList(QwtPlotItem::Rtti_PlotCurve).first()));
    // Despite the huge x span, the series never grows past maxCapacity.
    QVERIFY(series->size() <= size_t(FloatSeriesData::maxCapacity));
    // The second record lists x in descending order; the bounds still take the smallest and
    // largest x, 3 and 5, and the series ends empty.
    d->applyRecord(1);
    QCOMPARE(plot->minX, 3u);
    QCOMPARE(plot->maxX, 5u);
    QCOMPARE(series->size(), size_t(0));
}

void TestCatalogDialog::missingCatalogLeavesAnEmptyDialog()
{
    // Earlier errors are cleared, so the check below sees only this dialog's message.
    m_fixture->clearErrors();
    SelectFromCatalogDialog d(m_fixture->window.get(), m_fixture->env->path("none.xml"), m_fixture->window->panel());
    QCOMPARE(d.recordModel()->rowCount(), 0);
    QCOMPARE(d.filterModel()->rowCount(), 0);
    QVERIFY(d.columns().isEmpty());
    const QString errors = m_fixture->errors().join('\n');
    // The message gives the full path, followed by a colon and a line break.
    QVERIFY2(errors.contains("Cannot open file " + m_fixture->env->path("none.xml") + ":\n"), qPrintable(errors));
    // Called on an empty catalog, where it must simply return.
    d.applyRecord(0);

    // The window's entry point resolves the name against the working
    // directory and shows nothing in a run without a user.
    m_fixture->window->settingsStore().setWorkingDir(m_fixture->env->path(QString()));
    QVERIFY(!selectFromCatalog(m_fixture->window.get(), *m_fixture->window->panel(),
                              m_fixture->window->settingsStore().workingDir(), "catalog.xml"));
    QVERIFY(m_fixture->consoleLines().join('\n').contains("Catalog not shown"));
}

void TestCatalogDialog::elementValues_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("value");
    QTest::newRow("float with unit") << "float" << "3.3 V" << "3.3";
    // An empty float cell gives 0, not an empty value.
    QTest::newRow("float empty") << "float" << "" << "0";
    QTest::newRow("ul32 padded") << "ul32" << " 42 " << "42";
    QTest::newRow("URL") << "URL" << "http://x" << "<a href=\"http://x\">note</a>";
    QTest::newRow("other keeps blanks") << "text" << "a b" << "a b";
    // An empty type stands for a column without a parameter, so the unit stays.
    QTest::newRow("no parameter") << "" << "7 V" << "7 V";
}

void TestCatalogDialog::elementValues()
{
    QFETCH(QString, type);
    QFETCH(QString, cell);
    // The third argument is the comment that becomes the link text of a URL value.
    QTEST(SelectFromCatalogDialog::elementValue(type, cell, "note"), "value");
}

void TestCatalogDialog::exampleCatalog()
{
    // The example panel with its parameter map, and the catalog beside it.
    const QString dir = m_fixture->env->path("examples");
    QDir().mkpath(dir);
    // QFile::copy fails when the target exists, and the examples folder is new in each test's
    // fixture, so each copy succeeds once.
    for (const char *name : {"catalog.xml", "demo_parameters.xml", "demo_catalog.xml", "demo_migration.txt"})
        QVERIFY(QFile::copy(QStringLiteral(QUILLMATE_EXAMPLES "/") + name, dir + "/" + name));
    MainWindow *window = m_fixture->window.get();
    m_fixture->clearErrors();
    QVERIFY(window->panelOpen().open(dir + "/catalog.xml"));
    // Runs the load-time setup before the error check, so errors from it count too.
    window->panelOpen().initLoadedConfiguration(true);
    QVERIFY2(m_fixture->errors().isEmpty(), qPrintable(m_fixture->errors().join('\n')));
    // The example parameter map holds seven parameters.
    QCOMPARE(window->panel()->header().parameterMap.size(), 7);

    SelectFromCatalogDialog d(window, dir + "/demo_catalog.xml", window->panel());
    // records() holds every catalog entry, while the record model's columns are only the shown
    // ones listed below.
    QCOMPARE(d.records().size(), 4);
    QStringList headers;
    for (int i = 0; i < d.recordModel()->columnCount(); ++i)
        headers.append(d.recordModel()->headerData(i, Qt::Horizontal).toString());
    QCOMPARE(headers, (QStringList{"Part", "PLL\nmultiplier", "Supply\nvoltage", "Board\nname", "System\nclock",
                                   "Notes"}));
    // Boards with a clock of 60 MHz or more whose notes speak of the clock.
    d.filterModel()->setData(d.filterModel()->index(3, 0), "60");
    d.filterModel()->setData(d.filterModel()->index(4, 0), "CLOCK");
    d.updateFilters();
    QCOMPARE(d.proxy()->rowCount(), 2);
    // Proxy row 1 is mapped to its source row because applyRecord takes a catalog row, not a
    // filtered one.
    d.applyRecord(d.proxy()->mapToSource(d.proxy()->index(1, 0)).row());
    QCOMPARE(m_fixture->value("DEMO_PLL_MULT"), QString("16"));
    QCOMPARE(m_fixture->value("DEMO_OSC_TRIM"), QString("48"));
    QCOMPARE(m_fixture->value("DEMO_SUPPLY").toDouble(), 3.6);
    QCOMPARE(m_fixture->value("DEMO_BOARD_NAME"), QString("qm-max-128"));
}

QTEST_MAIN(TestCatalogDialog)
#include "tst_catalogdialog.moc"
