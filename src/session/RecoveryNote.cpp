/*
 * Turns a RecoveryNote into JSON and back, with a reader that refuses extra members and other
 * spellings of the values. ParseRecoveryNote checks the size, the JSON and the title and path
 * itself, and leaves the file's identity to ParseFile, which uses ParseDecimal and ParseHash. The
 * result is built in a local note and handed over only when every check has passed.
 */
#include "session/RecoveryNote.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>

namespace tonvela {

namespace {

const QString TITLE = QStringLiteral("title");
const QString PATH = QStringLiteral("path");
const QString FILE_KEY = QStringLiteral("file");
const QString SIZE = QStringLiteral("size");
const QString MODIFIED = QStringLiteral("modified");
const QString HASH = QStringLiteral("sha256");

// A decimal string of digits only, as the writer makes them; false for anything else.
bool ParseDecimal(const QJsonValue& value, qint64& number) {
    if (!value.isString()) return false;
    const QString text = value.toString();
    // The largest qint64 has 19 digits, so longer text cannot fit. A sign is refused too.
    if (text.isEmpty() || text.size() > 19 || !std::all_of(text.begin(), text.end(), [](QChar c) {
            return c >= u'0' && c <= u'9';
        }))
        return false;
    bool ok = false;
    number = text.toLongLong(&ok);
    // Nineteen nines pass the length test but overflow, which clears ok. Comparing with the number
    // written anew refuses leading zeros: "007" reads as 7, which is spelled "7".
    return ok && QString::number(number) == text;
}

bool ParseHash(const QJsonValue& value, QByteArray& hash) {
    if (!value.isString()) return false;
    const QString text = value.toString();
    // An empty hash is valid; otherwise upper-case digits are refused, so that equal hashes are
    // equal as bytes.
    if (!text.isEmpty() && (text.size() != 64 || !std::all_of(text.begin(), text.end(), [](QChar c) {
                                return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
                            })))
        return false;
    hash = text.toLatin1();
    return true;
}

bool ParseFile(const QJsonValue& value, FileIdentity& file) {
    file = {};
    // Only an explicit null means that there was no file. A missing member is undefined, not null,
    // and fails the object test below.
    if (value.isNull()) return true;
    if (!value.isObject()) return false;
    const QJsonObject object = value.toObject();
    // With exactly three members and each of the three names checked below, no unknown member can
    // slip in.
    if (object.size() != 3) return false;
    file.exists = true;
    return ParseDecimal(object.value(SIZE), file.size) && ParseDecimal(object.value(MODIFIED), file.modifiedNs) &&
           ParseHash(object.value(HASH), file.sha256);
}

}  // namespace

// The title must not be empty, or ParseRecoveryNote will refuse the note.
QByteArray EncodeRecoveryNote(const RecoveryNote& note) {
    QJsonObject object;
    object.insert(TITLE, note.title);
    object.insert(PATH, QString::fromLatin1(note.path.toBase64()));
    if (note.file.exists) {
        QJsonObject file;
        file.insert(SIZE, QString::number(note.file.size));
        file.insert(MODIFIED, QString::number(note.file.modifiedNs));
        file.insert(HASH, QString::fromLatin1(note.file.sha256));
        object.insert(FILE_KEY, file);
    } else {
        // Null is written out rather than left off, because the reader insists on three members.
        object.insert(FILE_KEY, QJsonValue::Null);
    }
    return QJsonDocument(object).toJson();
}

bool ParseRecoveryNote(QByteArrayView bytes, RecoveryNote& note) {
    // Checked before the bytes are copied and parsed, which bounds the work on a damaged file.
    if (bytes.size() > LONGEST_RECOVERY_NOTE) return false;
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(bytes.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !json.isObject()) return false;
    const QJsonObject object = json.object();
    if (object.size() != 3 || !object.value(TITLE).isString() || !object.value(PATH).isString()) return false;
    RecoveryNote parsed;
    parsed.title = object.value(TITLE).toString();
    if (parsed.title.isEmpty()) return false;
    const auto path = QByteArray::fromBase64Encoding(object.value(PATH).toString().toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    // Only the form the writer makes, so that every note has one spelling.
    if (!path || path.decoded.toBase64() != object.value(PATH).toString().toLatin1()) return false;
    parsed.path = path.decoded;
    if (!ParseFile(object.value(FILE_KEY), parsed.file)) return false;
    note = std::move(parsed);
    return true;
}

}  // namespace tonvela
