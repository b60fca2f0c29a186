#pragma once

// The days typed into every date field of the program, whole: over no day
// and over the ends of November and December, with points, digits only,
// after Ctrl+A and pasted in the forms a clerk copies a date in (the keys
// as enterKeys takes them); and the texts pasted into them.

#include <QString>

struct CTypedDay
{
    const char *heldName;
    QString held; // yyyy-MM-dd; empty: none
    QString keys;
    QString stored; // yyyy-MM-dd
};

template <class Row>
void forEachTypedDay(const Row &row)
{
    const struct
    {
        const char *name;
        const char *held;
    } helds[] = {{"none", ""}, {"30.11.2026", "2026-11-30"}, {"29.12.2026", "2026-12-29"}};
    const struct
    {
        const char *keys;
        const char *stored;
    } typed[] = {{"09.01.2027", "2027-01-09"},   {"09012027", "2027-01-09"},   {"^31.12.2026", "2026-12-31"},
                 {"29.02.2028", "2028-02-29"},   {"01.01.2027", "2027-01-01"}, {"^=09012027", "2027-01-09"},
                 {"^=31.12.2026", "2026-12-31"}, {"^=2027-01-09", "2027-01-09"}, {"^=2001-01-09", "2001-01-09"},
                 {"^=09/01/2027", "2027-01-09"}, {"^= 09.01.2027 ", "2027-01-09"}, {"^=9.1.2027", "2027-01-09"},
                 {"^=20010109", "2001-01-09"}};
    for (const auto &held : helds) {
        for (const auto &keys : typed) {
            row(CTypedDay{held.name, QString::fromLatin1(held.held), QString::fromLatin1(keys.keys),
                          QString::fromLatin1(keys.stored)});
        }
    }
}

struct CPastedDay
{
    QString text;
    QString stored; // yyyy-MM-dd; empty: refused with a box, or, for a blank text, nothing pasted
};

// Every form a clerk copies a date in, and texts that are none: words, a
// time, a year before 1900 however read, blanks and nothing.
template <class Row>
void forEachPastedDay(const Row &row)
{
    const struct
    {
        const char *text;
        const char *stored;
    } pasted[] = {{"09.01.2027", "2027-01-09"}, {"9.1.2027", "2027-01-09"},     {"09.01.27", "2027-01-09"},
                  {"2027-01-09", "2027-01-09"}, {"2001-01-09", "2001-01-09"},   {"09/01/2027", "2027-01-09"},
                  {"09012027", "2027-01-09"},   {"20010109", "2001-01-09"},     {"19991231", "1999-12-31"},
                  {" 09.01.2027 ", "2027-01-09"}, {"31.12.2026", "2026-12-31"}, {"9 января 2027", ""},
                  {"09.01.2027 10:00", ""},     {"2027/01/09", ""},             {"01021899", ""},
                  {"01.02.1899", ""},           {"0109-01-20", ""},             {"  ", ""},
                  {"", ""}};
    for (const auto &each : pasted)
        row(CPastedDay{QString::fromUtf8(each.text), QString::fromLatin1(each.stored)});
}
