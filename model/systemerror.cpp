/*
 * Maps an errno code to a fixed Russian phrase by a linear search of a table of code and text
 * pairs. A code missing from the table falls back to a phrase built from the number and the C
 * library's strerror text.
 */
#include "model/systemerror.h"

#include <cerrno>
#include <cstring>

namespace {

// One table entry: an errno constant and its UTF-8 phrase.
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
    {EBADF, "файл открыт не так, как нужно для этого действия"},
    {EOPNOTSUPP, "файловая система не поддерживает это действие"},
    {ENOSYS, "система не поддерживает это действие"},
    {EINVAL, "система не принимает такой запрос"},
    {EAGAIN, "ресурс временно недоступен"},
    {EINTR, "действие прервано сигналом"},
    {ETIMEDOUT, "истекло время ожидания"},
    {ENXIO, "нет такого устройства или адреса"},
    {ENODEV, "нет такого устройства"},
    {EDEADLK, "ожидание привело бы к взаимной блокировке"},
    {EPIPE, "канал закрыт читающей стороной"},
    {EMLINK, "у файла слишком много ссылок"},
    {EOVERFLOW, "значение слишком велико"},
    {ENETDOWN, "сеть не работает"},
    {ENETUNREACH, "сеть недоступна"},
    {EHOSTUNREACH, "сервер недоступен"},
    {ECONNREFUSED, "сервер отказал в соединении"},
    {ECONNRESET, "соединение с сервером разорвано"},
    {ENOTCONN, "нет соединения с сервером"},
    {EREMOTEIO, "ошибка ввода-вывода на сервере"},
};

} // namespace

QString systemErrorText(int code)
{
    // The first entry whose code matches wins, so the table order decides when two constants share
    // a value on a platform.
    for (const Reason &reason : kReasons) {
        if (reason.code == code)
            return QString::fromUtf8(reason.text);
    }
    // strerror returns text in the local 8-bit encoding, hence fromLocal8Bit. The number fills %1
    // first, then the library text fills %2.
    return QStringLiteral("системная ошибка %1 (%2)").arg(code).arg(QString::fromLocal8Bit(std::strerror(code)));
}
