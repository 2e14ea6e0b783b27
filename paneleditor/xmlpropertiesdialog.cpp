/*
 * Lets the user edit the header of a panel. The constructor copies each header field into a line
 * edit or check box, and accept writes them back through editHeader(). With a null panel the
 * fields start empty and accept only closes the dialog. The constructor saves the disclaimer name
 * it showed, so accept can tell whether the user changed it.
 */
#include "xmlpropertiesdialog.h"

#include "quillpanel.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

XMLPropertiesDialog::XMLPropertiesDialog(Panel *panel, QWidget *parent)
    : QDialog(parent)
    , m_panel(panel)
{
    setWindowTitle(tr("Edit XML properties"));
    auto *layout = new QVBoxLayout(this);
    // Each line edit is parented to the dialog and is at least 300 pixels wide.
    const auto edit = [this]() {
        auto *line = new QLineEdit(this);
        line->setMinimumWidth(300);
        return line;
    };
    versionEdit = edit();
    minVersionEdit = edit();
    maxVersionEdit = edit();
    svdFileEdit = edit();
    migrationFileEdit = edit();
    disclaimerFileEdit = edit();
    ioPortEdit = edit();
    parametersEdit = edit();
    loadSaveCheck = new QCheckBox(QStringLiteral("Load/save allowed"), this);
    forumUrlEdit = edit();

    if (m_panel) {
        versionEdit->setText(m_panel->header().xmlVersion);
        QString min;
        QString max;
        // getFWVersionRange fills both strings through its reference arguments.
        m_panel->header().getFWVersionRange(min, max);
        minVersionEdit->setText(min);
        maxVersionEdit->setText(max);
        svdFileEdit->setText(m_panel->header().svdFile);
        migrationFileEdit->setText(m_panel->header().migrationFile);
        disclaimerFileEdit->setText(m_panel->header().disclaimerFile);
        ioPortEdit->setText(m_panel->header().ioPortName);
        parametersEdit->setText(m_panel->header().ioPortSettings);
        loadSaveCheck->setChecked(m_panel->header().loadSaveAllowed);
        forumUrlEdit->setText(m_panel->header().forumUrl);
    }
    // Saved after the fields are filled, so it holds the name as first shown (empty with no
    // panel); accept compares against it.
    m_disclaimerShown = disclaimerFileEdit->text();

    // Each call adds a group box to the vertical layout, in call order, and lays its entries out
    // in one horizontal row; an entry with an empty title gets no label.
    const auto group = [this, layout](const QString &title, const QList<QPair<QString, QWidget *>> &rows) {
        auto *box = new QGroupBox(title, this);
        auto *row = new QHBoxLayout(box);
        for (const auto &entry : rows) {
            if (!entry.first.isEmpty())
                row->addWidget(new QLabel(entry.first, box));
            row->addWidget(entry.second);
        }
        layout->addWidget(box);
    };
    group(QStringLiteral("Version"), {{QStringLiteral("Version: "), versionEdit}});
    group(QStringLiteral("Firmware version"),
          {{QStringLiteral("Min-Version: "), minVersionEdit}, {QStringLiteral("Max-Version: "), maxVersionEdit}});
    group(QStringLiteral("SVD file"), {{QStringLiteral("SVD-File: "), svdFileEdit}});
    group(QStringLiteral("Migration file"), {{QStringLiteral("Migration-File: "), migrationFileEdit}});
    group(QStringLiteral("Disclaimer file"), {{QStringLiteral("Disclaimer-File: "), disclaimerFileEdit}});
    group(QStringLiteral("I/O config"),
          {{QStringLiteral("IO-Port: "), ioPortEdit}, {QStringLiteral("Parameters: "), parametersEdit}});
    group(QStringLiteral("Load/save allowed"), {{QString(), loadSaveCheck}});
    group(QStringLiteral("Info sources"), {{QStringLiteral("Forum-URL: "), forumUrlEdit}});

    // The buttons are stacked vertically and placed below the last group.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &XMLPropertiesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &XMLPropertiesDialog::reject);
    layout->addWidget(buttons);
}

void XMLPropertiesDialog::accept()
{
    if (m_panel) {
        m_panel->editHeader().xmlVersion = versionEdit->text();
        // Missing parts of a version read as 0 (minimum) and "any" (maximum).
        m_panel->editHeader().setFWVersionRange(minVersionEdit->text(), maxVersionEdit->text());
        // A name typed here is written on no line of the panel file yet.
        if (svdFileEdit->text() != m_panel->header().svdFile)
            m_panel->editHeader().svdPlace.clear();
        // Must come after the comparison above, which needs the old svdFile to decide whether
        // svdPlace is cleared.
        m_panel->editHeader().svdFile = svdFileEdit->text();
        m_panel->editHeader().migrationFile = migrationFileEdit->text();
        // Only a changed name makes the disclaimer the panel's own: an
        // untouched empty field must not replace the program's disclaimer.
        if (disclaimerFileEdit->text() != m_disclaimerShown)
            m_panel->setDisclaimerFile(disclaimerFileEdit->text());
        // Port names keep their case (device paths); settings are upper case
        // as the reader stores them.
        m_panel->editHeader().ioPortName = ioPortEdit->text().trimmed();
        // Settings are trimmed, then converted to upper case.
        m_panel->editHeader().ioPortSettings = parametersEdit->text().trimmed().toUpper();
        m_panel->editHeader().loadSaveAllowed = loadSaveCheck->isChecked();
        m_panel->editHeader().forumUrl = forumUrlEdit->text();
    }
    // Closes with the Accepted result in every case, including when there is no panel.
    QDialog::accept();
}
