#include "jobs/DataCdJob.h"

DataCdJob::DataCdJob(cAudioConverter& converter, cAudioDataBurner& firstEngine,
                     cBurner& secondEngine, QObject* parent)
    : QObject(parent), m_conversion(converter), m_copy(), m_firstEngine(firstEngine),
      m_secondEngine(secondEngine)
{
    m_copy.setObjectName(QStringLiteral("m_copy"));
}

bool DataCdJob::AskToBurn(JobQuestions& questions)
{
    return questions.Ask(QStringLiteral("Burn CD?") + QString(46, ' '), JobQuestions::OkCancel) ==
           JobQuestions::Ok;
}

void DataCdJob::Abort()
{
    if (m_conversion.isRunning())
        m_conversion.Abort();
    else
        m_rows.RequestAbort();
    m_firstEngine.Abort();
    m_secondEngine.Abort();
    if (m_copy.isRunning())
        m_copy.abort();
}

void DataCdJob::Close()
{
    m_conversion.Close();
    m_firstEngine.Close();
    m_secondEngine.Close();
    m_copy.stop();
}
