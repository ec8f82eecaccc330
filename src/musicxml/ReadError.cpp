/*
 * Looks up the message for a read error in a fixed table and completes it with the place of an XML
 * error or the name of an encoding.
 */
#include "musicxml/ReadError.h"

#include <array>
#include <utility>

namespace tonvela::musicxml {

namespace {

// Each code but None has one row, and the array size must grow with the rows. A code without a row
// gets an empty string from the lookup below.
constexpr std::array<std::pair<ReadError, const char16_t*>, 11> MESSAGES{{
    {ReadError::TooLarge, u"文件超过 100 MB，不予读取。"},
    {ReadError::NotXml, u"文件不是有效的 XML，无法作为 MusicXML 乐谱读取。"},
    {ReadError::UnknownEncoding, u"文件的字符编码%1无法识别，不予读取。"},
    {ReadError::EntityDeclared, u"文件声明了 XML 实体，为安全起见不予读取。"},
    {ReadError::NotMusicXml, u"文件不是 MusicXML 乐谱（应以 score-partwise 或 score-timewise 开始）。"},
    {ReadError::DamagedZip, u"压缩的 MusicXML 文件（.mxl）已损坏或不完整。"},
    {ReadError::NoScoreInZip, u"压缩的 MusicXML 文件（.mxl）中找不到乐谱：META-INF/container.xml 未指明乐谱文件。"},
    {ReadError::InflateTooLarge, u"压缩的 MusicXML 文件（.mxl）解压后超过 100 MB 或其大小的 100 倍，不予读取。"},
    {ReadError::NoNotes, u"乐谱中没有音符。"},
    {ReadError::TooManyItems, u"乐谱过大：音符、小节和记号超过一百万个，不予读取。"},
    {ReadError::TooManyAttributes, u"文件中有元素带有超过 1000 个属性，不予读取。"},
}};

}  // namespace

QString ReadErrorText(ReadError error, qint64 line, qint64 column, const QString& encoding) {
    for (const auto& [code, text] : MESSAGES) {
        if (code != error) continue;
        QString message = QString::fromUtf16(text);
        if (error == ReadError::NotXml && line > 0)
            message += QStringLiteral("（第 %1 行第 %2 列）").arg(line).arg(column);
        // The %1 is filled even when no name was given, or the placeholder itself would show in
        // the message.
        if (error == ReadError::UnknownEncoding)
            message = message.arg(encoding.isEmpty() ? QString() : QStringLiteral("“%1”").arg(encoding));
        return message;
    }
    return {};
}

}  // namespace tonvela::musicxml
