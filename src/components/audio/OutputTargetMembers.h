#pragma once
// The members through which the tool windows describe a component's output: the target format
// with its settings, the tags and the output path. Shared by the components that write one file
// in a target format; `Request` is the component's job record, an OutputTarget.

#include "components/audio/ConversionJob.h"

#include <QString>

#include <cstdint>

template <class Request> class OutputTargetMembers {
public:
    // Target format: 1 WAV, 2 ACM WAV, 3 MP3, 4 WMA, 5 OGG, 6 APE.
    int32_t OutputFormat() const { return m_request.outputFormat; }
    void OutputFormat(int32_t format) { m_request.outputFormat = format; }
    void SetWavFormat(const WavFormatSettings& settings) { m_request.wav = settings; }
    void SetAcmFormat(const QString& sFormatTag, const QString& sFormatName)
    {
        m_request.acm.sFormatTag = sFormatTag;
        m_request.acm.sFormatName = sFormatName;
    }
    void SetMp3Format(const Mp3FormatSettings& settings) { m_request.mp3 = settings; }
    void SetWmaFormat(const WmaFormatSettings& settings) { m_request.wma = settings; }
    void SetOggFormat(const OggFormatSettings& settings) { m_request.ogg = settings; }
    void SetApeFormat(int32_t lCompressionLevel) { m_request.apeLevel = lCompressionLevel; }

    // Tags of the next outputs.
    QString TagAlbum() const { return m_request.tags.sAlbum; }
    void TagAlbum(const QString& v) { m_request.tags.sAlbum = v; }
    QString TagArtist() const { return m_request.tags.sArtist; }
    void TagArtist(const QString& v) { m_request.tags.sArtist = v; }
    QString TagComment() const { return m_request.tags.sComment; }
    void TagComment(const QString& v) { m_request.tags.sComment = v; }
    QString TagGenre() const { return m_request.tags.sGenre; }
    void TagGenre(const QString& v) { m_request.tags.sGenre = v; }
    QString TagTitle() const { return m_request.tags.sTitle; }
    void TagTitle(const QString& v) { m_request.tags.sTitle = v; }
    QString TagTrack() const { return m_request.tags.sTrack; }
    void TagTrack(const QString& v) { m_request.tags.sTrack = v; }
    QString TagYear() const { return m_request.tags.sYear; }
    void TagYear(const QString& v) { m_request.tags.sYear = v; }

    QString OutputFile() const { return m_request.outputFile; }
    void OutputFile(const QString& path) { m_request.outputFile = path; }

protected:
    Request m_request;
};
