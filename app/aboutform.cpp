/*
 * Fills the about dialog's rich-text labels. The constructor sets the version line and a
 * placeholder for the interpreter, and setScripting later replaces it with what the interpreter
 * reports. Text from outside goes through escaped before it joins the markup, so any markup in it
 * is shown as typed.
 */
#include "app/aboutform.h"

#include "resources/images/images.h"
#include "shell/dialogplace.h"

namespace {

QString paragraph(const QString &html)
{
    return QStringLiteral("<span style=\"font-size:10pt;\">%1</span>").arg(html);
}

// Outside text for a rich-text label: markup shown as typed, lines kept.
QString escaped(const QString &text)
{
    return text.trimmed().toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br/>"));
}

} // namespace

AboutForm::AboutForm(QWidget *parent)
    : QDialog(parent)
{
    registerImages();
    setupUi(this);
    keepPlace(this);
    label->setText(QStringLiteral("<span style=\"font-size:10pt; font-weight:600;\">Pelmora %1</span>")
                       .arg(QLatin1String(PELMORA_VERSION)));
    label_7->setText(paragraph(QStringLiteral("Python: встроенный интерпретатор еще не запущен.")));
    showLayer(QStringLiteral("Слой сценариев Pelmora"));
}

void AboutForm::setScripting(const QString &pythonVersion, const QString &layerName)
{
    // The first word is the version number and the rest is the build text: "3.11.2 (main, ...)
    // [GCC ...]" gives "3.11.2" and "(main, ...) [GCC ...]". Empty input leaves both parts empty.
    const QString number = pythonVersion.section(QLatin1Char(' '), 0, 0);
    const QString build = pythonVersion.section(QLatin1Char(' '), 1);
    label_7->setText(paragraph(QStringLiteral("Python v%1.<br/>%2").arg(escaped(number), escaped(build))));
    showLayer(layerName);
}

void AboutForm::showLayer(const QString &layerName)
{
    label_9->setText(paragraph(QStringLiteral("%1 на Qt %2: объектная модель ЭС и шлюз «gate» для "
                                              "сценариев на Python.")
                                   .arg(escaped(layerName), QLatin1String(qVersion()))));
}
