#include "id3/cMP3ID3v2.h"

#include "id3/GenreTable.h"
#include "id3/Id3v2Parser.h"
#include "id3/Id3v2Text.h"
#include "id3/MpegAudio.h"
#include "id3/TagFile.h"
#include "id3/cMP3ID3v1.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {
constexpr int64_t kRoom = 2048;

QString source()
{
    return FailureSource("cMP3ID3v2");
}

QByteArray syncsafeBytes(uint32_t v)
{
    QByteArray b(4, '\0');
    b[0] = char((v >> 21) & 0x7F);
    b[1] = char((v >> 14) & 0x7F);
    b[2] = char((v >> 7) & 0x7F);
    b[3] = char(v & 0x7F);
    return b;
}

// Readers take the three bytes before a comment's description as its language code: a frame made
// here says English unless the file's own frame named a language.
const QString kDefaultLanguage = QStringLiteral("eng");

bool isLanguageCode(const QString& code)
{
    return code.size() == 3 && std::all_of(code.begin(), code.end(), [](QChar c) {
               return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                      (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
           });
}
} // namespace

Failure cMP3ID3v2::runtimeFailure(int32_t number)
{
    switch (number) {
    case kInvalidArgument:
        return Failure{number, QStringLiteral("Invalid procedure call or argument"), source()};
    case kSubscriptOutOfRange:
        return Failure{number, QStringLiteral("Subscript out of range"), source()};
    default:
        return Failure{number, QStringLiteral("Object variable or With block variable not set"),
                       source()};
    }
}

Failure cMP3ID3v2::notWritten(const QString& why) const
{
    return Failure{kTagNotWritten, m_sFile + QStringLiteral(" was not written: ") + why, source()};
}

static_assert(cMP3ID3v2::kNotValidMP3 == cMP3ID3v1::kNotValidMP3);

Failure cMP3ID3v2::notMP3() const
{
    // The ID3v1 class's error, under this class's source.
    Failure f = cMP3ID3v1::notValidMP3(m_sFile);
    f.source = source();
    return f;
}

Failure cMP3ID3v2::openFailure(int err) const
{
    return err == id3::TagFile::kNotRegularFile ? notMP3() : SystemFailure(err, source());
}

QString cMP3ID3v2::GenreName(uint8_t genre) const
{
    return GenreTableName(genre);
}

QString cMP3ID3v2::StripFrameNulls(const QString& text)
{
    QString out = text;
    out.remove(QChar(0));
    return out;
}

void cMP3ID3v2::PutLongBE(QByteArray& buffer, qsizetype position, uint32_t value)
{
    buffer[position] = char(value >> 24);
    buffer[position + 1] = char(value >> 16);
    buffer[position + 2] = char(value >> 8);
    buffer[position + 3] = char(value);
}

QString cMP3ID3v2::instanceText(const Instance& instance)
{
    if (!instance.fromFile)
        return instance.text;
    return StripFrameNulls(QString::fromLatin1(instance.body));
}

int cMP3ID3v2::indexOf(const QString& frameId) const
{
    for (int i = 0; i < m_frames.size(); ++i) {
        if (m_frames[i].id.compare(frameId, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// ---- frame lists ------------------------------------------------------------------------------

Result<int32_t> cMP3ID3v2::FrameCount() const
{
    if (!m_bListsExist)
        return runtimeFailure(kObjectNotSet);
    return int32_t(m_frames.size());
}

Result<QString> cMP3ID3v2::Frame(int32_t index) const
{
    if (!m_bListsExist)
        return runtimeFailure(kObjectNotSet);
    if (index < 1 || index > m_frames.size())
        return runtimeFailure(kSubscriptOutOfRange);
    return m_frames[index - 1].id;
}

Result<> cMP3ID3v2::RemoveFrame(const QString& frameId)
{
    if (!m_bListsExist)
        return runtimeFailure(kObjectNotSet);
    int i = indexOf(frameId);
    if (i < 0)
        return runtimeFailure(kInvalidArgument);
    m_frames.removeAt(i);
    return {};
}

int32_t cMP3ID3v2::TagsInFrame(const QString& frameId) const
{
    int i = indexOf(frameId);
    return i < 0 ? 0 : int32_t(m_frames[i].instances.size());
}

QString cMP3ID3v2::FrameText(const QString& frameId, int32_t instance) const
{
    int i = indexOf(frameId);
    if (i < 0 || instance < 1 || instance > m_frames[i].instances.size())
        return QString();
    return instanceText(m_frames[i].instances[instance - 1]);
}

Result<> cMP3ID3v2::AddTag(const QString& frameId, const QString& text)
{
    if (!m_bListsExist)
        return runtimeFailure(kObjectNotSet);
    Instance inst;
    inst.text = text;
    int i = indexOf(frameId);
    if (i < 0) {
        m_frames.append(FrameEntry{frameId, {inst}});
    } else {
        m_frames[i].instances.append(inst);
    }
    return {};
}

Result<> cMP3ID3v2::AddFrameData(const QString& frameId, const QByteArray& body)
{
    if (!m_bListsExist)
        return runtimeFailure(kObjectNotSet);
    Instance inst;
    inst.body = body;
    inst.fromFile = true;
    StoreFrame(frameId, inst);
    return {};
}

Result<> cMP3ID3v2::RemoveTag(const QString& frameId, int32_t instance)
{
    if (!m_bListsExist)
        return runtimeFailure(kObjectNotSet);
    int i = indexOf(frameId);
    if (i < 0 || instance < 1 || instance > m_frames[i].instances.size())
        return runtimeFailure(kInvalidArgument);
    m_frames[i].instances.removeAt(instance - 1);
    if (m_frames[i].instances.isEmpty())
        m_frames.removeAt(i);
    return {};
}

// ---- properties -------------------------------------------------------------------------------

Result<> cMP3ID3v2::setFrameText(const QString& frameId, const QString& text)
{
    RemoveFrame(frameId); // an absent frame is no failure here
    return AddTag(frameId, text);
}

Result<> cMP3ID3v2::setArtistURL(const QString& v)
{
    m_sArtistURL = v;
    return setFrameText(QStringLiteral("WOAR"), v);
}
Result<> cMP3ID3v2::setBuyURL(const QString& v)
{
    m_sBuyURL = v;
    return setFrameText(QStringLiteral("WCOM"), v);
}
Result<> cMP3ID3v2::setAudioURL(const QString& v)
{
    m_sAudioURL = v;
    return setFrameText(QStringLiteral("WOAF"), v);
}
Result<> cMP3ID3v2::setCopyright(const QString& v)
{
    m_sCopyright = v;
    return setFrameText(QStringLiteral("TCOP"), v);
}
Result<> cMP3ID3v2::setComposer(const QString& v)
{
    m_sComposer = v;
    return setFrameText(QStringLiteral("TCOM"), v);
}
Result<> cMP3ID3v2::setOriginalArtist(const QString& v)
{
    m_sOriginalArtist = v;
    return setFrameText(QStringLiteral("TOPE"), v);
}
Result<> cMP3ID3v2::setLinkTo(const QString& v)
{
    m_sLinkTo = v;
    return setFrameText(QStringLiteral("WXXX"), QChar(0) + v);
}
Result<> cMP3ID3v2::setPlayCounter(const QString& v)
{
    // The counter is written as a number: a text that is none would wipe the file's count.
    if (m_bListsExist && !id3::playCounterNumber(v))
        return runtimeFailure(kInvalidArgument);
    m_sPlayCounter = v;
    return setFrameText(QStringLiteral("PCNT"), v);
}
Result<> cMP3ID3v2::setEncodedBy(const QString& v)
{
    m_sEncodedBy = v;
    return setFrameText(QStringLiteral("TENC"), v);
}
Result<> cMP3ID3v2::setTitle(const QString& v)
{
    m_sTitle = v;
    return setFrameText(QStringLiteral("TIT2"), v);
}
Result<> cMP3ID3v2::setArtist(const QString& v)
{
    m_sArtist = v;
    return setFrameText(QStringLiteral("TPE1"), v);
}
Result<> cMP3ID3v2::setAlbum(const QString& v)
{
    m_sAlbum = v;
    return setFrameText(QStringLiteral("TALB"), v);
}
Result<> cMP3ID3v2::setYear(const QString& v)
{
    m_sYear = v;
    return setFrameText(QStringLiteral("TYER"), v);
}
Result<> cMP3ID3v2::setTrack(const QString& v)
{
    m_sTrack = v;
    return setFrameText(QStringLiteral("TRCK"), v);
}
Result<> cMP3ID3v2::setLyrics(const QString& v)
{
    m_sLyrics = v;
    // Written with a language code and an empty description, as other readers expect.
    const QString language = languageOf(QStringLiteral("USLT"));
    return setFrameText(QStringLiteral("USLT"), language + QChar(0) + v);
}

Result<> cMP3ID3v2::setComment(const QString& v)
{
    m_sComment = v;
    if (!m_bListsExist)
        return runtimeFailure(kObjectNotSet);
    // The comment is the COMM frames without a description; described ones (other programs'
    // data) stay as they are. The new comment keeps the language the old one had.
    const QString language = languageOf(QStringLiteral("COMM"));
    int i = indexOf(QStringLiteral("COMM"));
    if (i >= 0) {
        QList<Instance>& list = m_frames[i].instances;
        for (qsizetype k = list.size() - 1; k >= 0; --k) {
            QString desc = list[k].fromFile
                               ? id3::langTextValue(frameData(list[k]), false).description
                               : list[k].text.mid(3).section(QChar(0), 0, 0);
            if (desc.isEmpty())
                list.removeAt(k);
        }
        if (list.isEmpty())
            m_frames.removeAt(i);
    }
    return AddTag(QStringLiteral("COMM"), language + QChar(0) + v);
}

QString cMP3ID3v2::languageOf(const QString& frameId) const
{
    const int i = indexOf(frameId);
    if (i < 0)
        return kDefaultLanguage;
    for (const Instance& inst : m_frames[i].instances) {
        const QString language =
            inst.fromFile ? id3::langTextValue(frameData(inst), false).language : inst.text.left(3);
        if (isLanguageCode(language))
            return language;
    }
    return kDefaultLanguage;
}

Result<> cMP3ID3v2::setGenre(uint8_t v)
{
    m_bytGenre = v;
    return setFrameText(QStringLiteral("TCON"), QStringLiteral("(%1)").arg(v) + m_sOtherGenreName);
}

Result<> cMP3ID3v2::setOtherGenreName(const QString& v)
{
    m_sOtherGenreName = v;
    return setFrameText(QStringLiteral("TCON"), QStringLiteral("(%1)").arg(m_bytGenre) + v);
}

// ---- reading ----------------------------------------------------------------------------------

void cMP3ID3v2::reset()
{
    m_frames.clear();
    m_oldRest.clear();
    m_bCutFrame = false;
    m_unmappedV22.clear();
    m_bListsExist = true;
    m_lTagStart = 0;
    m_bytVersion = 0;
    for (QString* s :
         {&m_sTitle, &m_sArtist, &m_sAlbum, &m_sYear, &m_sComment, &m_sTrack, &m_sPlayCounter,
          &m_sEncodedBy, &m_sOtherGenreName, &m_sLinkTo, &m_sOriginalArtist, &m_sComposer,
          &m_sCopyright, &m_sAudioURL, &m_sBuyURL, &m_sArtistURL, &m_sLyrics})
        s->clear();
    m_bytGenre = 255;
}

Result<> cMP3ID3v2::setMP3File(const QString& path)
{
    m_sFile = path;
    return ReadID3v2Tag();
}

Result<> cMP3ID3v2::ReadID3v2Tag()
{
    reset();
    id3::TagFile file;
    if (Result<> opened = file.openRead(m_sFile); !opened)
        return openFailure(opened.failure().code);
    if (file.size() == 0)
        return runtimeFailure(kInvalidArgument);
    readFromSource(file);
    return {};
}

void cMP3ID3v2::readFromSource(const id3::ByteSource& src)
{
    reset();
    id3::Id3v2Header header;
    const int64_t p = id3::FindID3v2Header(src, header);
    if (p <= 0)
        return;
    m_lTagStart = p;
    m_bytVersion = header.version;
    bool hasYear = false;
    QString dateYear;
    const id3::Id3v2Parse parse = id3::parseId3v2Tag(src, header);
    // Only a tag at the front is rewritten; one further in stays where it is, whole.
    if (header.offset == 0) {
        m_oldRest = parse.rest;
        m_bCutFrame = parse.stoppedAtCutFrame;
        m_unmappedV22 = parse.unmappedV22;
    }
    for (const id3::Id3v2Frame& f : parse.frames) {
        Instance inst;
        inst.body = f.body;
        inst.flags = f.flags;
        inst.sourceVersion = f.sourceVersion;
        inst.fromFile = true;
        StoreFrame(f.id, inst);
        if (f.id == QLatin1String("TYER"))
            hasYear = true;
        else if (f.id == QLatin1String("TDRC") && dateYear.isEmpty())
            dateYear = id3::textFrameValue(frameData(inst)).left(4);
    }
    // v2.4 keeps the year in its recording time.
    if (!hasYear && !dateYear.isEmpty())
        m_sYear = dateYear;
}

void cMP3ID3v2::StoreFrame(const QString& frameId, const Instance& instance)
{
    int i = indexOf(frameId);
    if (i < 0)
        m_frames.append(FrameEntry{frameId, {instance}});
    else
        m_frames[i].instances.append(instance);

    // Only the frames behind a property are decoded.
    auto is = [&](const char* id) { return frameId == QLatin1String(id); };
    auto data = [&] { return frameData(instance); };
    auto text = [&] { return id3::textFrameValue(data()); };
    if (is("TIT2"))
        m_sTitle = text();
    else if (is("TPE1"))
        m_sArtist = text();
    else if (is("TALB"))
        m_sAlbum = text();
    else if (is("TYER"))
        m_sYear = text();
    else if (is("TRCK"))
        m_sTrack = text();
    else if (is("PCNT"))
        m_sPlayCounter = id3::playCounterValue(data());
    else if (is("TENC"))
        m_sEncodedBy = text();
    else if (is("TCOP"))
        m_sCopyright = text();
    else if (is("TOPE"))
        m_sOriginalArtist = text();
    else if (is("TCOM"))
        m_sComposer = text();
    else if (is("WXXX"))
        m_sLinkTo = id3::userUrlValue(data());
    else if (is("WOAF"))
        m_sAudioURL = id3::urlValue(data());
    else if (is("WOAR"))
        m_sArtistURL = id3::urlValue(data());
    else if (is("WCOM"))
        m_sBuyURL = id3::urlValue(data());
    else if (is("USLT"))
        m_sLyrics = id3::langTextValue(data(), true).text;
    else if (is("COMM")) {
        id3::LangText c = id3::langTextValue(data(), false);
        if (!c.description.isEmpty())
            return; // another program's data, not the comment
        if (m_sComment.isEmpty())
            m_sComment = c.text;
        else
            m_sComment += QChar(0) + QStringLiteral("\r\n") + c.text;
    } else if (is("TCON")) {
        const QStringList values = id3::textFrameValues(data());
        QString t = values.join(QLatin1Char('/'));
        // v2.4 may give the bare number, and more values after it: the number is the genre,
        // the rest its text.
        const QString first = values.value(0);
        if (instance.sourceVersion == 4 && !first.isEmpty() && first.size() <= 3 &&
            std::all_of(first.begin(), first.end(), [](QChar c) { return c.isDigit(); }))
            t = QLatin1Char('(') + first + QLatin1Char(')') + values.mid(1).join(QLatin1Char('/'));
        applyGenreRule(t);
    }
}

QByteArray cMP3ID3v2::frameData(const Instance& instance)
{
    // v2.3 puts the unpacked size, the encryption method and the group before the data.
    const uint16_t f = instance.flags;
    if (!(f & 0x00E0))
        return instance.body;
    if (f & 0x0040)
        return QByteArray(); // encrypted: nothing we can read
    const qsizetype skip = ((f & 0x0080) ? 4 : 0) + ((f & 0x0020) ? 1 : 0);
    if (instance.body.size() < skip)
        return QByteArray();
    if (!(f & 0x0080))
        return instance.body.mid(skip);
    // qUncompress takes exactly this form: the unpacked size, big-endian, then the zlib data.
    const auto* raw = reinterpret_cast<const uint8_t*>(instance.body.constData());
    const quint32 unpacked = id3::SwapLong(raw);
    if (unpacked > 1024u * 1024)
        return QByteArray(); // more than any text frame holds: a damaged size
    return qUncompress(instance.body.left(4) + instance.body.mid(skip));
}

void cMP3ID3v2::applyGenreRule(const QString& t)
{
    qsizetype a = t.indexOf(QLatin1Char('('));
    qsizetype b = t.indexOf(QLatin1Char(')'));
    if (a < 0 || b < 0 || b < a) {
        m_sOtherGenreName = t;
        return;
    }
    bool ok = false;
    double d = QLocale::c().toDouble(t.mid(a + 1, b - a - 1).trimmed(), &ok);
    if (!ok || !std::isfinite(d)) {
        m_sOtherGenreName = t;
        return;
    }
    double n = std::nearbyint(d); // halves to even
    if (n < 0 || n > 255) {
        m_sOtherGenreName = t;
        return;
    }
    m_bytGenre = uint8_t(n);
    if (b + 1 < t.size())
        m_sOtherGenreName = t.mid(b + 1);
    else
        m_sOtherGenreName = GenreTableName(m_bytGenre);
}

// ---- writing ----------------------------------------------------------------------------------

Result<> cMP3ID3v2::Update()
{
    return WriteID3v2Tag();
}

Result<QByteArray> cMP3ID3v2::buildImage() const
{
    if (!m_bListsExist)
        return runtimeFailure(kObjectNotSet);
    if (m_bCutFrame)
        return notWritten(
            QStringLiteral("its ID3v2 tag holds a damaged frame that would be lost."));
    if (!m_unmappedV22.isEmpty())
        return notWritten(QStringLiteral("its ID3v2.2 frames ") +
                          m_unmappedV22.join(QStringLiteral(", ")) +
                          QStringLiteral(" have no version 2.3 form."));
    QByteArray image("ID3\x03\x00\x00\x00\x00\x00\x00", 10);
    const bool hasYear = indexOf(QStringLiteral("TYER")) >= 0;
    const bool hasOrigYear = indexOf(QStringLiteral("TORY")) >= 0;
    QList<std::pair<QString, QString>> dateFrames;
    auto appendFrame = [&image](const QString& id, const QByteArray& body, uint16_t flags) {
        QByteArray header = id.toLatin1().leftJustified(4, ' ', true);
        header.resize(10);
        PutLongBE(header, 4, uint32_t(body.size()));
        header[8] = char(flags >> 8);
        header[9] = char(flags & 0xFF);
        image += header;
        image += body;
    };
    for (const FrameEntry& frame : m_frames) {
        if (frame.id.contains(QLatin1String("ID3")))
            continue;
        if (frame.id.size() < 4)
            return runtimeFailure(kInvalidArgument);
        for (const Instance& inst : frame.instances) {
            QString id = frame.id.left(4);
            QByteArray body;
            uint16_t flags = 0;
            if (!inst.fromFile) {
                // A counter given as a text that is no number cannot be written truthfully.
                if (id == QLatin1String("PCNT") && !id3::playCounterNumber(inst.text))
                    return runtimeFailure(kInvalidArgument);
                body = id3::renderFrameBody(id, inst.text);
            } else if (inst.sourceVersion == 4 &&
                       (id == QLatin1String("TDRC") || id == QLatin1String("TDOR"))) {
                // v2.3 has years where v2.4 has timestamps.
                const bool original = id == QLatin1String("TDOR");
                if (original ? hasOrigYear : hasYear)
                    continue;
                const QString stamp = id3::textFrameValue(frameData(inst));
                QString year = stamp.left(4);
                if (year.isEmpty())
                    continue;
                id = original ? QStringLiteral("TORY") : QStringLiteral("TYER");
                body = id3::renderFrameBody(id, year);
                if (!original) {
                    // The day and the time of the recording go to their own v2.3 frames
                    // ("DDMM", "HHMM") rather than being lost.
                    static const QRegularExpression when(
                        QStringLiteral("^\\d{4}-(\\d\\d)-(\\d\\d)(?:T(\\d\\d):(\\d\\d))?"));
                    const QRegularExpressionMatch m = when.match(stamp);
                    if (m.hasMatch() && indexOf(QStringLiteral("TDAT")) < 0)
                        dateFrames += {QStringLiteral("TDAT"), m.captured(2) + m.captured(1)};
                    if (m.hasMatch() && !m.captured(3).isEmpty() &&
                        indexOf(QStringLiteral("TIME")) < 0)
                        dateFrames += {QStringLiteral("TIME"), m.captured(3) + m.captured(4)};
                }
            } else {
                // A packed or encrypted body is carried as it is; a group byte comes first.
                const qsizetype group = (inst.flags & 0x0020) ? 1 : 0;
                body = inst.flags & 0x00C0
                           ? inst.body
                           : inst.body.left(group) + id3::toV23Body(id, inst.body.mid(group));
                flags = inst.flags;
            }
            if (body.isEmpty())
                continue; // a frame of no bytes is not allowed, and readers stop at it
            appendFrame(id, body, flags);
        }
    }
    for (const auto& [id, text] : dateFrames)
        appendFrame(id, id3::renderFrameBody(id, text), 0);
    // Bytes of the old tag that hold no frame we could read stay after the frames, as they were.
    image += m_oldRest;
    image += QByteArray(4, '\0');
    return image;
}

Result<> cMP3ID3v2::WriteID3v2Tag()
{
    const Result<QByteArray> built = buildImage();
    if (!built)
        return built.failure();
    QByteArray image = built.value();
    const int64_t L = image.size();

    id3::TagFile file;
    if (Result<> opened = file.openReadWrite(m_sFile); !opened)
        return openFailure(opened.failure().code);
    const int64_t len = file.size();
    if (len == 0)
        return runtimeFailure(kInvalidArgument);

    // Only a sound header at the very start is this file's tag: a tag image written anywhere else
    // would land on audio.
    id3::Id3v2Header old;
    const bool hasTag = id3::readId3v2Header(file, 0, old);
    if (hasTag && old.totalSize() > len)
        return notWritten(QStringLiteral("its ID3v2 tag claims more bytes than the file holds."));
    if (hasTag && (old.version < 2 || old.version > 4 || (old.version == 2 && (old.flags & 0x40))))
        return notWritten(QStringLiteral("its ID3v2 tag is of a kind that cannot be read."));
    if (!id3::isMpegAudio(file))
        return notMP3();

    // A new tag takes the next multiple of 2048 above its image, header included; a grown one
    // that many bytes after its header; one that still fits keeps the old tag's room.
    const int64_t room = (L / kRoom + 1) * kRoom;
    int64_t sizeField = room - 10; // what the new header declares
    int64_t keepFrom = 0;          // where the old file's audio starts
    if (hasTag) {
        // Only the first tag's own bytes are replaced, not all the readers skip
        // (`skipId3v2Tags`): a further tag or padding behind it stays, as the file had it.
        keepFrom = old.totalSize();
        // A v2.4 footer belongs to the old tag: it becomes padding, not junk before the audio.
        sizeField = L < old.size ? keepFrom - 10 : room;
    }
    if (sizeField > 0x0FFFFFFF)
        return runtimeFailure(kInvalidArgument); // beyond what a tag size can say
    image.replace(6, 4, syncsafeBytes(uint32_t(sizeField)));
    if (hasTag && L < old.size) {
        // It fits: only the tag's own bytes change, in the file itself (same inode, links kept,
        // no room needed in the folder).
        image += QByteArray(qsizetype(sizeField + 10 - L), '\0');
        if (Result<> written = id3::writeInPlace(file, 0, image); !written)
            return SystemFailure(written.failure().code, source());
        return {};
    }
    const QList<id3::FilePiece> pieces = {id3::FilePiece::data(image),
                                          id3::FilePiece::zeros(sizeField + 10 - L),
                                          id3::FilePiece::range(keepFrom, len - keepFrom)};
    if (Result<> written = id3::replaceFileContent(m_sFile, file, pieces); !written)
        return SystemFailure(written.failure().code, source());
    return {};
}
