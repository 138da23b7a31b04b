#pragma once

#include "components/ape/ApeSink.h"

#include <string>

// A file destination that never leaves a partial file: everything goes to a hidden temporary
// file beside the target, which commit() renames over the target. Without commit() (an error,
// an abort) the temporary file is removed.
class ApeFileSink : public ApeSink {
public:
    ApeFileSink() = default;
    ~ApeFileSink() override;
    ApeFileSink(const ApeFileSink&) = delete;
    ApeFileSink& operator=(const ApeFileSink&) = delete;

    bool open(const std::string& targetPath);
    bool commit();
    void discard();

    bool writeAt(uint64_t offset, const uint8_t* data, size_t size) override;
    bool readAt(uint64_t offset, uint8_t* data, size_t size) override;
    bool truncate(uint64_t size) override;
    // Beside the target: on the disk that takes the output, not in a /tmp that may be memory.
    std::FILE* openScratch(std::string& error) override;

    // The system's text for the first failure.
    const std::string& errorText() const { return m_error; }

private:
    bool fail(const char* what);

    int m_fd = -1;
    std::string m_targetPath;
    std::string m_folder;
    std::string m_tempPath;
    std::string m_error;
};
