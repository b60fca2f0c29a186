/*
 * Builds two pieces shared by the message forms. One is a report made from template text, with the
 * element name under "#1" and the service header boxes filled. The other is a one-line block
 * through which a long value is written wrapped.
 */
#include "messages/besp/besp.h"

CSimpleRep headedForm(const QByteArray &templateText, const CESID &message)
{
    CSimpleRep report(QString::fromUtf8(templateText));
    fillBoxes(report, {
                          {"#1", message.nodeName},
                          {"EDNo", message.EDNo},
                          {"EDDate", message.EDDate},
                          {"EDAuthor", message.EDAuthor},
                          {"EDReceiver", message.EDReceiver},
                      });
    return report;
}

void setWrapped(CSimpleRep &report, int line, const QString &key, const QString &value)
{
    report.setWordWrap(true);
    report.setBlankContinuation(true);
    // The block covers only the given line, so the value is set there and its continuation lines
    // follow that line.
    report.setBlockRange(line, line);
    report.setValue(key, value, true);
    report.resetBlock();
}
