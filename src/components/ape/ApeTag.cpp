/*
 * Builds an APEv2 tag in memory. render serializes each accepted item as value length, flags word,
 * null-terminated key and value. It wraps the body in a 32-byte header and a footer that differ
 * only in the header bit. All integers are written little-endian.
 */
#include "components/ape/ApeTag.h"

namespace {

void putTag32(std::vector<uint8_t>& out, uint32_t v)
{
    // Lowest byte first: 2000 becomes D0 07 00 00.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

bool validKey(const std::string& key)
{
    if (key.size() < 2 || key.size() > 255)
        return false;
    for (char c : key)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            return false;
    return true;
}

void putFrame(std::vector<uint8_t>& out, uint32_t tagSize, uint32_t count, bool isHeader)
{
    const char* preamble = "APETAGEX";
    out.insert(out.end(), preamble, preamble + 8);
    putTag32(out, 2000);
    putTag32(out, tagSize);
    putTag32(out, count);
    // Bit 31: the tag has a header; bit 29: this is the header.
    putTag32(out, isHeader ? 0xA0000000u : 0x80000000u);
    // Eight reserved zero bytes complete the frame: 8 + 16 + 8 = 32 bytes.
    out.insert(out.end(), 8, 0);
}

} // namespace

std::vector<uint8_t> ApeTag::render(const std::vector<ApeTagItem>& items)
{
    std::vector<uint8_t> body;
    uint32_t count = 0;
    for (const ApeTagItem& item : items) {
        // Skipped items add nothing to the body or the count.
        if (item.value.empty() || !validKey(item.key))
            continue;
        putTag32(body, static_cast<uint32_t>(item.value.size()));
        putTag32(body, 0); // UTF-8 text, read-write
        body.insert(body.end(), item.key.begin(), item.key.end());
        body.push_back(0);
        body.insert(body.end(), item.value.begin(), item.value.end());
        ++count;
    }
    if (count == 0)
        return {};
    // The size counts the body plus one 32-byte frame, not both. Example: key "Title" with value
    // "Hi" gives a 16-byte body and tagSize 48.
    const uint32_t tagSize = static_cast<uint32_t>(body.size() + 32);
    std::vector<uint8_t> out;
    out.reserve(body.size() + 64);
    putFrame(out, tagSize, count, true);
    out.insert(out.end(), body.begin(), body.end());
    putFrame(out, tagSize, count, false);
    return out;
}
