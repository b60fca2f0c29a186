#pragma once

#include "messages/service/service.h"

// Output form: the text of a form, possibly in parts.
class CED219 : public CESIDWithPartInfo
{
public:
    CED219();
    SERVICE_MESSAGE_IO

    QString ReportID;
    QString ReportDate;
    QString ReportContent;
};
