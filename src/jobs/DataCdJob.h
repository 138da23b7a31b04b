#pragma once
// The data CD maker's job: a conversion job that writes each row's file into the work folder
// (converted through the one batch loop, or copied as it is), followed by a burn job of the
// files it wrote on the chosen engine, with the question "Burn CD?" between the two. The window
// is a view over it: it words the lines and fills the bars.

#include "components/burn/FileCopyJob.h"
#include "jobs/BatchJobLoop.h"
#include "jobs/BurnToolJob.h"
#include "jobs/JobQuestions.h"
#include "jobs/ToolJob.h"

#include <QObject>

class cAudioConverter;
class cAudioDataBurner;
class cBurner;

class DataCdJob : public QObject {
    Q_OBJECT
public:
    DataCdJob(cAudioConverter& converter, cAudioDataBurner& firstEngine, cBurner& secondEngine,
              QObject* parent = nullptr);

    // The first half: the rows converted one by one, or copied one by one.
    BatchJobLoop& Rows() { return m_rows; }
    ToolJob& Conversion() { return m_conversion; }
    FileCopyJob& Copy() { return m_copy; }
    // The second half, on the first or the second engine.
    DataBurnerJob& FirstEngine() { return m_firstEngine; }
    BurnerJob& SecondEngine() { return m_secondEngine; }

    // Between the halves: true when the user answers OK to "Burn CD?".
    static bool AskToBurn(JobQuestions& questions);

    // Aborts the part that runs: the converting row, the copy or the burn. With no row
    // converting, the next row is not started.
    void Abort();
    // Stops every part without an end (the window closes).
    void Close();

private:
    BatchJobLoop m_rows;
    ConverterToolJob m_conversion;
    FileCopyJob m_copy;
    DataBurnerJob m_firstEngine;
    BurnerJob m_secondEngine;
};
