#include "model/systemerror.h"

#include <cerrno>
#include <cstring>

namespace {

struct Reason
{
    int code;
    const char *text;
};

const Reason kReasons[] = {
    {EACCES, "нет прав доступа"},
    {EPERM, "операция не разрешена"},
    {EROFS, "файловая система доступна только для чтения"},
    {ENOSPC, "на диске нет места"},
    {EDQUOT, "превышена дисковая квота"},
    {EFBIG, "файл слишком велик"},
    {ENOENT, "нет такого файла или каталога"},
    {ENOTDIR, "часть пути — не каталог"},
    {EISDIR, "это каталог, а не файл"},
    {ELOOP, "слишком много символических ссылок подряд"},
    {ENAMETOOLONG, "слишком длинное имя файла"},
    {EEXIST, "файл уже существует"},
    {ENOTEMPTY, "каталог не пуст"},
    {EXDEV, "файлы на разных файловых системах"},
    {EBUSY, "файл или устройство заняты"},
    {ETXTBSY, "файл занят"},
    {EIO, "ошибка ввода-вывода"},
    {ENOMEM, "недостаточно памяти"},
    {EMFILE, "открыто слишком много файлов"},
    {ENFILE, "в системе открыто слишком много файлов"},
    {ENOLCK, "нет свободных блокировок"},
    {ESTALE, "файл на сетевом диске больше недоступен"},
};

} // namespace

QString systemErrorText(int code)
{
    for (const Reason &reason : kReasons) {
        if (reason.code == code)
            return QString::fromUtf8(reason.text);
    }
    return QStringLiteral("системная ошибка %1 (%2)").arg(code).arg(QString::fromLocal8Bit(std::strerror(code)));
}
