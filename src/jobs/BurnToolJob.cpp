/*
 * Adapts two burn engines to the one job interface. Each constructor connects its engine's signals
 * to the shared stage signals and turns the engine's success and failure reports into a single
 * Ended. Start, Abort, isRunning, Close and ImageFile go straight to the engine; the drive set
 * through SetDrive is kept until Start.
 */
#include "jobs/BurnToolJob.h"

#include "components/burn/OpticalDrives.h"
#include "components/burn/cAudioDataBurner.h"
#include "components/burn/cBurner.h"

namespace {
// An engine's failure as the one end: the cancel code is the end of an aborted burn.
ToolJob::Result failure(int32_t code, const QString& text)
{
    // For example, kCancelled becomes Aborted and any other code becomes Error; the code and text
    // are kept either way.
    return {code == optical::kCancelled ? WorkerJob::End::Aborted : WorkerJob::End::Error, code,
            text};
}
} // namespace

DataBurnerJob::DataBurnerJob(cAudioDataBurner& burner, QObject* parent)
    : BurnToolJob(parent), m_burner(burner)
{
    connect(&burner, &cAudioDataBurner::BurnStarted, this, &BurnToolJob::Writing);
    connect(&burner, &cAudioDataBurner::Progress, this,
            [this](int16_t percent) { emit Progress(percent); });
    connect(&burner, &cAudioDataBurner::ClosingSession, this, &BurnToolJob::Closing);
    connect(&burner, &cAudioDataBurner::Finished, this, [this] {
        emit Ended({WorkerJob::End::Done, 0, {}});
    });
    connect(&burner, &cAudioDataBurner::Message, this,
            [this](int32_t code, const QString& text) { emit Ended(failure(code, text)); });
}

void DataBurnerJob::SetDrive(const QString& letter, int32_t speed)
{
    m_letter = letter;
    m_speed = speed;
}

void DataBurnerJob::Start()
{
    m_burner.Burn(m_letter, m_speed);
}

void DataBurnerJob::Abort()
{
    m_burner.abort();
}

bool DataBurnerJob::isRunning() const
{
    return m_burner.isBurning();
}

void DataBurnerJob::Close()
{
    m_burner.Close();
}

QString DataBurnerJob::ImageFile() const
{
    return m_burner.imageFile();
}

BurnerJob::BurnerJob(cBurner& burner, QObject* parent) : BurnToolJob(parent), m_burner(burner)
{
    connect(&burner, &cBurner::Initializing, this, &BurnToolJob::Preparing);
    connect(&burner, &cBurner::FileCount, this, &BurnToolJob::FileCount);
    connect(&burner, &cBurner::AddingFile, this, &BurnToolJob::AddingFile);
    connect(&burner, &cBurner::BurnStarted, this, &BurnToolJob::Writing);
    connect(&burner, &cBurner::Progress, this, &ToolJob::Progress);
    connect(&burner, &cBurner::Finalizing, this, &BurnToolJob::Closing);
    // Completed and Done come just before End, which is the burn's one end when it succeeds;
    // Canceled comes just before the Error that ends an aborted burn.
    connect(&burner, &cBurner::End, this, [this] { emit Ended({WorkerJob::End::Done, 0, {}}); });
    connect(&burner, &cBurner::Error, this, [this](const QString& code, const QString& text) {
        // The code arrives as text; toInt gives 0 for text that is not a number.
        emit Ended(failure(code.toInt(), text));
    });
}

void BurnerJob::Start()
{
    // The index stays -1 until SetDrive is called.
    m_burner.Burn(m_index);
}

void BurnerJob::Abort()
{
    m_burner.abort();
}

bool BurnerJob::isRunning() const
{
    return m_burner.isBurning();
}

void BurnerJob::Close()
{
    // Close stops the engine through stop, not abort.
    m_burner.stop();
}

QString BurnerJob::ImageFile() const
{
    return m_burner.imageFile();
}
