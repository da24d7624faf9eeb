#pragma once

// The inputs kept under fuzz/: seed corpora and every input that once crashed a target.

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace qsfuzz
{

//! The files of the named folders under fuzz/ (a folder not there holds none).
inline std::vector<std::filesystem::path> storedInputs(std::initializer_list<const char*> folders)
{
    std::vector<std::filesystem::path> files;
    for (const char* folder : folders)
    {
        const std::filesystem::path path = std::filesystem::path(QS_SOURCE_DIR) / "fuzz" / folder;
        if (std::filesystem::is_directory(path))
            for (const auto& entry : std::filesystem::directory_iterator(path))
                files.push_back(entry.path());
    }
    return files;
}

//! A stored input's bytes.
inline std::vector<uint8_t> readInput(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

} // namespace qsfuzz
