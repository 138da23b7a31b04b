#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One text item of an APEv2 tag: an ASCII key and a UTF-8 value.
struct ApeTagItem {
    std::string key;
    std::string value;
};

// APEv2 tag (header, items, footer) as appended to the end of an APE file.
class ApeTag {
public:
    // Items with an empty value are left out; no items gives no tag (an empty result). Keys
    // outside printable ASCII, or not 2..255 characters long, are left out as well.
    static std::vector<uint8_t> render(const std::vector<ApeTagItem>& items);
};
