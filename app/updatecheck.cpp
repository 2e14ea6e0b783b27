/*
 * Decides at start-up whether an update check is due. It then fetches each update site's listing
 * in turn under one shared time-out, looking for archive names of this program's feature with a
 * higher version. The time of the last check and the period live in the main store. The site list
 * may come from an environment variable or from settings.ini. The first site that yields a newer
 * version ends the check with a prompt, whose check box can turn later checks off.
 */
#include "updatecheck.h"

#include "applog.h"
#include "apppaths.h"
#include "httpfetch.h"
#include "programversion.h"
#include "prompt.h"
#include "settingsini.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSettings>
#include <QUrl>

namespace UpdateCheck {

const char *const defaultFeatureId = "com.zel.hvk.legacy.qmvortal.feature_";

static constexpr int maximumVersionLength = 64;

qint64 periodSeconds(int updatePeriod)
{
    // The period is the settings combo's index. Any value other than 0, 1 or 3 takes the default
    // branch, as index 2 does.
    switch (updatePeriod) {
    case 0:
        return 0;
    case 1:
        return 864000;
    case 3:
        return 25920000;
    default:
        return 6048000;
    }
}

bool isDue(int updatePeriod, const QDateTime &lastUpdate, const QDateTime &now)
{
    if (updatePeriod == 0)
        return false;
    // Compared unsigned: a time in the future counts as long ago.
    const qint64 elapsed = lastUpdate.secsTo(now);
    // Example: with period 1 and 900000 seconds elapsed, 900000 > 864000, so a check is due. A
    // last check 100 seconds ahead of now gives -100, which as unsigned exceeds any period.
    return quint64(elapsed) > quint64(periodSeconds(updatePeriod));
}

QString featureId(const QString &applicationFilePath)
{
    const QLatin1String plugins("/plugins/");
    const int at = applicationFilePath.indexOf(plugins);
    if (at >= 0) {
        const int start = at + plugins.size();
        // The identifier is the text after "/plugins/" up to the next underscore:
        // ".../plugins/abc_1.0/..." gives "abc.feature_".
        const int underscore = applicationFilePath.indexOf(QLatin1Char('_'), start);
        if (underscore >= 0)
            return applicationFilePath.mid(start, underscore - start) + QStringLiteral(".feature_");
    }
    return QString::fromLatin1(defaultFeatureId);
}

qint64 packVersion(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    qint64 packed = 0;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        // Each part has three decimal places in the packed form.
        const qint64 part = i < parts.size() ? parts.at(i).toLongLong(&ok, 10) : 0;
        // Example: "1.2.3" packs to 1002003 and "1.2" to 1002000. A part that is no number,
        // negative or over 999 counts as 0, and parts after the third are ignored.
        packed = packed * 1000 + (ok && part >= 0 && part < 1000 ? part : 0);
    }
    return packed;
}

QString newestVersion(const QString &listing, const QString &featureId, qint64 ownPacked)
{
    if (featureId.isEmpty())
        return QString();
    const QLatin1String jar(".jar");
    QString best;
    qint64 bestDifference = 0;
    int from = 0;
    for (;;) {
        const int at = listing.indexOf(featureId, from, Qt::CaseSensitive);
        if (at < 0)
            break;
        const int start = at + featureId.size();
        const int end = listing.indexOf(jar, start);
        if (end < 0)
            break;
        // An archive name holds a short version; anything longer is no entry.
        if (end - start > maximumVersionLength) {
            from = start;
            continue;
        }
        const QString version = listing.mid(start, end - start);
        const qint64 packed = packVersion(version);
        // Packed values from 1 to 9999 are never offered; these are the versions whose first part
        // is 0 and second part is at most 9.
        const bool tooSmall = packed >= 1 && packed <= 9999;
        // The largest difference wins, so the highest version above the program's own is kept.
        // After a match, the search goes on past its ".jar"; otherwise it goes on from just after
        // the identifier.
        if (!tooSmall && packed > ownPacked && packed - ownPacked > bestDifference) {
            bestDifference = packed - ownPacked;
            best = version;
            from = end;
        } else {
            from = start;
        }
    }
    return best;
}

QStringList siteUrls(const QString &settingsIniValue)
{
    // The environment variable overrides settings.ini. Entries are separated by ';', empty ones
    // are skipped and each is trimmed. The built-in pair of sites is used only when both sources
    // are empty.
    QString text = qEnvironmentVariable("QUILLMATE_UPDATE_SITES");
    if (text.isEmpty())
        text = settingsIniValue;
    if (text.isEmpty())
        return {QStringLiteral("http://harbik-internal.orvanta.com:80/updatesite/stable/plugins"),
                QStringLiteral("http://harbik.orvanta.com:80/stable/features")};
    QStringList urls;
    for (const QString &url : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        urls << url.trimmed();
    return urls;
}

// The check's time-out: how long the start-up may wait for the update sites,
// all of them together.
static constexpr int updateCheckTimeoutMs = 5000;

void checkForUpdates()
{
    auto store = AppPaths::openMainStore();
    // No stored period means 2, the combo's third choice.
    const int period = store->value(QStringLiteral("UpdatePeriod"), 2).toInt();
    if (period == 0)
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QVariant lastUpdate = store->value(QStringLiteral("LastUpdate"));
    if (!lastUpdate.isValid()) {
        // A fresh installation: the first check comes one period from now.
        store->setValue(QStringLiteral("LastUpdate"), now);
        return;
    }
    if (!UpdateCheck::isDue(period, lastUpdate.toDateTime(), now))
        return;
    // The attempt counts, whether a site answers or not: a start without
    // network does not wait again before the period is over.
    store->setValue(QStringLiteral("LastUpdate"), now);
    store->sync();

    QString sitesSetting;
    {
        auto ini = AppPaths::openSettingsIni();
        // The INI value may hold several sites; they are joined with ';' so siteUrls can split
        // them again.
        sitesSetting = settingsIniValue(*ini, "updatesites").toStringList().join(QLatin1Char(';'));
    }
    const QString feature = UpdateCheck::featureId(QCoreApplication::applicationFilePath());
    const qint64 own = programVersion().number();
    const QDeadlineTimer deadline(updateCheckTimeoutMs);
    for (const QString &site : UpdateCheck::siteUrls(sitesSetting)) {
        // Each fetch may use only what is left of the shared time-out, so all sites together wait
        // at most 5 seconds.
        const qint64 remaining = deadline.remainingTime();
        if (remaining <= 0)
            break;
        const HttpFetch::Result listing = HttpFetch::getSync(QUrl(site), int(remaining));
        if (listing.body.isEmpty()) {
            // Never a box, never the console: one line for whoever reads stderr.
            if (!listing.error.isEmpty())
                qCInfo(lcApp, "Update check: %s", qPrintable(listing.error));
            continue;
        }
        const QString version = UpdateCheck::newestVersion(QString::fromUtf8(listing.body), feature, own);
        if (version.isEmpty())
            continue;

        PromptMessage message;
        message.icon = QMessageBox::Information;
        message.title = QStringLiteral("A newer version of Quillmate is available.");
        message.text = QStringLiteral("A newer version of Quillmate (V%1) is available.\nPlease update with Orvanta Harbik.")
                           .arg(version);
        // The version comes from the network: never markup.
        message.textFormat = Qt::PlainText;
        message.checkBoxText = QStringLiteral("Never remind me (can be configured in \"Settings\" dialog).");
        // A checked box sets the period to 0, which ends every later check at its start.
        if (Prompt::ask(message).checked)
            store->setValue(QStringLiteral("UpdatePeriod"), 0);
        return;
    }
}

} // namespace UpdateCheck
