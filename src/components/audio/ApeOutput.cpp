#include "components/audio/ApeOutput.h"

std::unique_ptr<AudioEncoder> createApeEncoder(int32_t compressionLevel, QString& error)
{
    (void)compressionLevel;
    error = QStringLiteral("APE encoding is not available in this build.");
    return nullptr;
}
