/*
 * Makes the URL variants for testing whether a back office enforces a password, and judges from a
 * probe's result whether the boot got through.
 */
#include "probe/CredentialCheck.h"

#include <QRandomGenerator>

bool HasCredentials(const QUrl& url) { return !url.userName().isEmpty() || !url.password().isEmpty(); }

QUrl WithWrongPassword(const QUrl& url)
{
    static const char kLetters[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString password;
    // Draws again should the random password equal the real one, compared in decoded form as it is
    // set below.
    do {
        password.clear();
        // The size less one keeps the array's closing zero byte out of the draw.
        for (int i = 0; i < 20; ++i)
            password += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof(kLetters) - 1))]);
    } while (password == url.password(QUrl::FullyDecoded));
    QUrl wrong = url;
    wrong.setPassword(password, QUrl::DecodedMode);
    return wrong;
}

QUrl WithoutCredentials(const QUrl& url)
{
    QUrl none = url;
    none.setUserInfo(QString());
    return none;
}

bool LetIn(const TProbeResult& result, bool soap)
{
    if (soap)
        return result.Outcome == TProbeOutcome::Accepted || result.Outcome == TProbeOutcome::Pending
            || result.Outcome == TProbeOutcome::Rejected;
    return result.Stage == TProbeStage::Answering;
}
