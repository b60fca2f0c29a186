#pragma once

#include <QByteArray>

// An amount in Russian words: the whole roubles (or US dollars) spelled out
// and the two minor digits as digits, each with its declined noun. Works on
// UTF-8 bytes.
class CSumStr
{
public:
    CSumStr() = default;
    virtual ~CSumStr() = default;

    // digits: the amount in kopecks (cents); currency 0 means roubles, any
    // other value US dollars. The text stays valid until the next call.
    const QByteArray &convert(const QByteArray &digits, bool capitalise, int currency);

    // The forms of a noun after 1, after 2 to 4, and after 0 or 5 to 9.
    struct Noun
    {
        const char *one;
        const char *few;
        const char *many;
    };

private:
    using Words = const char *const[10];

    bool spellTriad(const char *digits, int count, const Words &units, const Noun &noun);
    static void appendBlank(QByteArray &text);
    static int digitValue(char c);
    void capitalise();

    QByteArray m_result;
};
