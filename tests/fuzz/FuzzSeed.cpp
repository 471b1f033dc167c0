#include "fuzz/FuzzSeed.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <string>

#include "core/Catalogue.h"
#include "fuzz/FuzzPlan.h"

namespace velmor::fuzz {

namespace {

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A line's words: blanks and commas separate, quotes keep, `=` joins the
// words on either side, `#` outside quotes ends the line.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    for (char c : line) {
        if (quoted) {
            word += c;
            if (c == '"') quoted = false;
        } else if (c == '"') {
            word += c;
            quoted = true;
        } else if (c == '#') {
            break;
        } else if (c == ' ' || c == '\t' || c == ',' || c == '\r') {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    std::vector<std::string> joined;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "=" && !joined.empty() && i + 1 < words.size()) {
            joined.back() += "=" + words[++i];
        } else if (!joined.empty() && joined.back().ends_with('=')) {
            joined.back() += words[i];
        } else if (words[i].starts_with('=') && !joined.empty()) {
            joined.back() += words[i];
        } else {
            joined.push_back(words[i]);
        }
    }
    return joined;
}

std::optional<long> Number(const std::string& text, bool hex = false) {
    if (text.size() == 3 && text.front() == '\'' && text.back() == '\'') return text[1];
    std::string t = Lower(text);
    int sign = 1;
    if (t.starts_with('-')) {
        sign = -1;
        t.erase(0, 1);
    }
    int base = hex ? 16 : 10;
    if (t.starts_with("0x")) {
        t.erase(0, 2);
        base = 16;
    } else if (t.ends_with('h')) {
        t.pop_back();
        base = 16;
    } else if (t.size() > 1 && t.starts_with('0')) {
        base = 16;
    }
    if (t.empty()) return std::nullopt;
    long value = 0;
    for (char c : t) {
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : (c >= 'a' && c <= 'f')                   ? c - 'a' + 10
                                                                     : 99;
        if (digit >= base) return std::nullopt;
        value = value * base + digit;
        if (value > 0xFFFFFFFF) return std::nullopt;
    }
    return sign * value;
}

class Seeder {
public:
    std::vector<std::uint8_t> Seed(std::string_view script) {
        std::vector<std::vector<std::string>> lines;
        for (std::size_t at = 0; at <= script.size();) {
            const std::size_t end = std::min(script.find('\n', at), script.size());
            lines.push_back(Words(script.substr(at, end - at)));
            at = end + 1;
        }
        for (const auto& words : lines)
            if (!words.empty() && words[0] == "block") Block(words);
        out_.push_back(static_cast<std::uint8_t>(std::max<std::size_t>(blocks_.size(), 1) - 1));
        if (blocks_.empty()) blocks_.push_back({});
        for (std::size_t i = 0; i < blocks_.size(); ++i) {
            const BlockData& b = blocks_[i];
            out_.push_back(static_cast<std::uint8_t>(i * 0x20));
            out_.push_back(static_cast<std::uint8_t>(std::clamp<std::size_t>((b.size + 15) / 16, 1, 256) - 1));
            const std::size_t n = std::min<std::size_t>(b.bytes.size(), 255);
            out_.push_back(static_cast<std::uint8_t>(n));
            out_.insert(out_.end(), b.bytes.begin(), b.bytes.begin() + static_cast<long>(n));
        }
        for (const auto& [at, target] : pointers_) FarPointer(at, target);
        for (const auto& words : lines) Line(words);
        return out_;
    }

private:
    struct BlockData {
        std::size_t size = 16;
        std::vector<std::uint8_t> bytes;
    };
    struct Place {
        int block = 0;
        long offset = 0;
    };

    std::optional<Place> BlockPlace(const std::string& text) const {
        std::string name = text;
        long offset = 0;
        if (const auto plus = name.find('+'); plus != std::string::npos) {
            offset = Number(name.substr(plus + 1)).value_or(0);
            name.erase(plus);
        }
        const auto found = names_.find(name);
        if (found == names_.end()) return std::nullopt;
        return Place{found->second, offset};
    }

    void Block(const std::vector<std::string>& words) {
        if (words.size() < 2) return;
        const int index = static_cast<int>(std::min<std::size_t>(blocks_.size(), MaxBlocks - 1));
        names_[words[1]] = index;
        if (blocks_.size() == MaxBlocks) return;
        BlockData block;
        std::size_t i = 2;
        if (i < words.size() && Number(words[i])) block.size = static_cast<std::size_t>(*Number(words[i++]));
        int width = 1;
        for (; i < words.size(); ++i) {
            const std::string& w = words[i];
            if (w == "db" || w == "dw" || w == "dd") {
                width = w == "db" ? 1 : w == "dw" ? 2 : 4;
            } else if (w.size() >= 2 && w.front() == '"') {
                for (std::size_t c = 1; c + 1 < w.size(); ++c) block.bytes.push_back(static_cast<std::uint8_t>(w[c]));
            } else if (auto n = Number(w)) {
                for (int b = 0; b < width; ++b) block.bytes.push_back(static_cast<std::uint8_t>(*n >> (8 * b)));
            } else if (auto place = BlockPlace(w); place && width == 4) {
                pointers_.push_back({Place{index, static_cast<long>(block.bytes.size())}, *place});
                block.bytes.insert(block.bytes.end(), 4, 0);
            }
        }
        block.size = std::max(block.size, block.bytes.size());
        blocks_.push_back(std::move(block));
    }

    void Word(long value) {
        out_.push_back(static_cast<std::uint8_t>(value));
        out_.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void FarPointer(const Place& at, const Place& target) {
        out_.push_back(11);
        out_.push_back(static_cast<std::uint8_t>(at.block));
        Word(at.offset);
        out_.push_back(static_cast<std::uint8_t>(target.block));
        Word(target.offset);
    }

    // A register's value in the value format; pairs give the segment part.
    void Value(const std::string& text, bool segmentPart) {
        std::string t = text;
        bool seg = segmentPart, off = false;
        if (t.ends_with(".seg")) {
            t.resize(t.size() - 4);
            seg = true;
        } else if (const auto dot = t.find(".off"); dot != std::string::npos) {
            t.erase(dot, 4);
            off = true;
        }
        if (auto place = BlockPlace(t)) {
            if (seg && !off) {
                out_.push_back(6);
                out_.push_back(static_cast<std::uint8_t>(place->block));
            } else {
                out_.push_back(9);
                out_.push_back(static_cast<std::uint8_t>(place->block));
                Word(place->offset);
            }
            return;
        }
        out_.push_back(4);
        Word(Number(t).value_or(0));
    }

    void Call(const std::vector<std::string>& words) {
        if (words.size() < 2) return;
        std::optional<std::uint8_t> function = FindFunction(words[1]);
        if (!function) {
            if (auto n = Number(words[1], true); n && *n >= 0 && *n < FunctionCount)
                function = static_cast<std::uint8_t>(*n);
        }
        if (!function) return;
        std::map<std::string, std::pair<std::string, bool>> regs;  // value, segment part
        for (std::size_t i = 2; i < words.size(); ++i) {
            const auto eq = words[i].find('=');
            if (eq == std::string::npos) continue;
            const std::string name = Lower(words[i].substr(0, eq)), value = words[i].substr(eq + 1);
            if (const auto colon = name.find(':'); colon != std::string::npos) {
                regs[name.substr(0, colon)] = {value, true};
                regs[name.substr(colon + 1)] = {value, false};
            } else {
                regs[name] = {value, false};
            }
        }
        out_.push_back(0);
        out_.push_back(*function);
        for (const char* name : {"al", "bx", "cx", "dx", "si", "di", "bp", "ds", "es"}) {
            auto found = regs.find(name);
            if (found == regs.end()) {
                out_.push_back(0);  // a small number: 0
            } else {
                Value(found->second.first, found->second.second);
            }
        }
    }

    void Key(const std::string& chord) {
        std::uint8_t held = 0;
        std::string key = chord;
        for (;;) {
            const auto plus = key.find('+');
            if (plus == std::string::npos || plus + 1 == key.size()) break;
            const std::string m = Lower(key.substr(0, plus));
            held |= m == "shift" ? 1 : m == "ctrl" ? 2 : m == "alt" ? 4 : 0;
            key.erase(0, plus + 1);
        }
        const auto keys = FuzzKeys();
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (Lower(keys[k]) != Lower(key) || k + keys.size() * held > 0xFF) continue;
            out_.push_back(8);
            out_.push_back(0);
            out_.push_back(static_cast<std::uint8_t>(k + keys.size() * held));
            return;
        }
    }

    void Line(const std::vector<std::string>& w) {
        if (w.empty()) return;
        const auto button = [&](std::size_t i) {
            if (i >= w.size()) return 0;
            return w[i] == "right" ? 1 : w[i] == "middle" ? 2 : 0;
        };
        if (w[0] == "call") {
            Call(w);
        } else if ((w[0] == "key") && w.size() > 1) {
            Key(w[1]);
        } else if (w[0] == "mouse" && w.size() > 2 && (w[1] == "down" || w[1] == "up")) {
            out_.push_back(9);
            out_.push_back(static_cast<std::uint8_t>((w[1] == "down" ? 1 : 2) + 4 * button(2)));
        } else if ((w[0] == "mouse" || w[0] == "click") && w.size() > 2) {
            out_.push_back(9);
            out_.push_back(static_cast<std::uint8_t>(w[0] == "mouse" ? 0 : 3 + 4 * button(3)));
            Word(Number(w[1]).value_or(0));
            Word(Number(w[2]).value_or(0));
        } else if (w[0] == "pause" && w.size() > 1) {
            out_.push_back(15);
            out_.push_back(static_cast<std::uint8_t>(std::min<long>(Number(w[1]).value_or(0) / 4, 255)));
        }
    }

    std::vector<std::uint8_t> out_;
    std::vector<BlockData> blocks_;
    std::map<std::string, int> names_;
    std::vector<std::pair<Place, Place>> pointers_;
};

}  // namespace

std::vector<std::uint8_t> SeedFromScript(std::string_view script) {
    return Seeder().Seed(script);
}

}  // namespace velmor::fuzz
