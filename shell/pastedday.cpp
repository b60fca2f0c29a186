#include "shell/pastedday.h"

#include "shell/dialogs.h"
#include "shell/pastedtext.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace {

// The forms of a date pasted, blanks around it aside: d.M.yyyy (or yy),
// d/M/yyyy, yyyy-MM-dd, ddMMyyyy and yyyyMMdd, in the order they are
// tried; the day, month and year captured as named.
const QRegularExpression kPasted[] = {
    QRegularExpression(QStringLiteral("^(?<d>[0-9]{1,2})\\.(?<m>[0-9]{1,2})\\.(?<y>[0-9]{4}|[0-9]{2})$")),
    QRegularExpression(QStringLiteral("^(?<d>[0-9]{1,2})/(?<m>[0-9]{1,2})/(?<y>[0-9]{4})$")),
    QRegularExpression(QStringLiteral("^(?<y>[0-9]{4})-(?<m>[0-9]{2})-(?<d>[0-9]{2})$")),
    QRegularExpression(QStringLiteral("^(?<d>[0-9]{2})(?<m>[0-9]{2})(?<y>[0-9]{4})$")),
    QRegularExpression(QStringLiteral("^(?<y>[0-9]{4})(?<m>[0-9]{2})(?<d>[0-9]{2})$")),
};

// No date pasted is older: a reading of an earlier year is a misreading.
const int kFirstYear = 1900;

const QString kForms = QStringLiteral("\nВставьте дату в виде 09.01.2027, 9.1.2027, 2027-01-09 или 09/01/2027.");

} // namespace

QString pastedDay(const QString &pasted, QString *refusal)
{
    const QString text = pasted.trimmed();
    // The year of the first reading, where it was too early.
    QString early;
    for (const QRegularExpression &form : kPasted) {
        const QRegularExpressionMatch match = form.match(text);
        if (!match.hasMatch())
            continue;
        QString year = match.captured(QStringLiteral("y"));
        if (year.size() == 2)
            year.prepend(QStringLiteral("20"));
        if (year.toInt() < kFirstYear) {
            early = early.isEmpty() ? year : early;
            continue;
        }
        return QStringLiteral("%1.%2.%3")
            .arg(match.captured(QStringLiteral("d")).rightJustified(2, QLatin1Char('0')),
                 match.captured(QStringLiteral("m")).rightJustified(2, QLatin1Char('0')), year);
    }
    const QString shown = text.left(40);
    *refusal = (early.isEmpty() ? QStringLiteral("Вставленный текст не дата: «%1».").arg(shown)
                                : QStringLiteral("Вставленный текст не дата: «%1» (год %2 раньше %3).")
                                      .arg(shown, early)
                                      .arg(kFirstYear))
               + kForms;
    return QString();
}

void readPastedDays(QLineEdit *edit, QWidget *keys, const std::function<void(const QString &)> &take)
{
    const auto read = [edit, take](const CPastedText &pasted) {
        QString refusal;
        const QString date = pastedDay(pasted.text, &refusal);
        if (!date.isEmpty()) {
            take(date);
            return true;
        }
        // A drop's refusal is shown once the drop is over: its source waits
        // for the answer, holding the mouse.
        const QString title = edit->window()->windowTitle();
        if (pasted.droppedAt)
            QMetaObject::invokeMethod(edit, [title, refusal] { warningBox(title, refusal); }, Qt::QueuedConnection);
        else
            warningBox(title, refusal);
        return false;
    };
    const auto takes = [](const CPastedText &dropped) {
        QString refusal;
        return !pastedDay(dropped.text, &refusal).isEmpty();
    };
    readPastedTexts(edit, keys, read, takes);
}
