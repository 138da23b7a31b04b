#pragma once
// The text inside ID3v2 frame bodies: reading the encodings other programs write (Latin-1,
// UTF-16 with or without a byte order mark, UTF-8) and writing texts in the v2.3 form
// (Latin-1 when every character fits, UTF-16 with a byte order mark otherwise).

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace id3 {

// T*** frames: the values, several (v2.4) joined with "/".
QString textFrameValue(const QByteArray& body);

struct LangText {
    QString language;
    QString description;
    QString text;
};
// COMM and USLT. `oldLyrics` also accepts the bare form 00 00 + text.
LangText langTextValue(const QByteArray& body, bool oldLyrics);
// WXXX: the URL after the description.
QString userUrlValue(const QByteArray& body, QString* description = nullptr);
// W*** other than WXXX: a Latin-1 URL.
QString urlValue(const QByteArray& body);
// PCNT: the big-endian counter as decimal text.
QString playCounterValue(const QByteArray& body);
// The count a PCNT text gives: a whole number, or a number rounded to one (halves to even);
// false for a text that is no count (empty, negative, words).
bool playCounterNumber(const QString& text, quint64* count = nullptr);

// The body the writer puts into a v2.3 frame for a frame text given in the class's text form
// (parts separated by NUL characters, COMM and USLT starting with their three-letter language).
QByteArray renderFrameBody(const QString& id, const QString& text);

// An APIC body: the picture's MIME type, its kind (the ID3v2 picture type), its description and
// the image's bytes.
QByteArray pictureFrameBody(const QString& mimeType, int type, const QString& description,
                            const QByteArray& data);

// The body of a frame read from a tag in a form v2.3 readers accept: UTF-8 and UTF-16BE
// texts become UTF-16 with a byte order mark (in pictures, objects and every other frame that
// has an encoding byte too), and an undefined encoding byte becomes Latin-1.
QByteArray toV23Body(const QString& id, const QByteArray& body);
// Whether the frame's body starts with a text encoding byte.
bool hasEncodingByte(const QString& id);
// T*** frames: each value of the frame (v2.4 separates several with NUL).
QStringList textFrameValues(const QByteArray& body);

} // namespace id3
