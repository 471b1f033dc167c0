/*
 * Text helpers for the generators: writing a file when its content differs, quoting a string for
 * C++ source and wrapping words.
 */
#include "Output.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Error.h"

namespace velmor::functionc {

void WriteIfChanged(const std::string& path, const std::string& text) {
    {
        // This block closes the input stream before the same path is opened for writing.
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream old;
            old << in.rdbuf();
            // Returning here keeps the file's modification time, so a build that goes by
            // timestamps does not recompile what depends on it.
            if (old.str() == text) return;
        }
    }
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) throw Error(path + ": cannot write");
}

std::string Quoted(const std::string& text) {
    std::string q = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            q += '\\', q += c;
        else if (c == '\n')
            q += "\\n";
        else
            q += c;
    }
    return q + "\"";
}

std::string Wrapped(const std::string& text, std::size_t width, const std::string& indent) {
    std::string out, line;
    std::istringstream words(text);
    std::string word;
    const std::size_t lead = indent.size();  // the first line's prefix is as wide
    while (words >> word) {
        // The 1 is the blank before the word. A word wider than the line is not split.
        if (!line.empty() && lead + line.size() + 1 + word.size() > width) {
            out += line + "\n" + indent;
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return out + line;
}

}  // namespace velmor::functionc
