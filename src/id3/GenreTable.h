#pragma once
// The ID3v1 genre numbers and names shared by both tag classes.

#include <QString>

#include <cstdint>

// The name of a genre number; the empty text for 123 and 148 to 255.
QString GenreTableName(int genre);
