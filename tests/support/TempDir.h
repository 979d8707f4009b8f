#pragma once
// A fresh folder under /tmp for one test's fixture files, removed afterwards.

#include <filesystem>
#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return root; }
    // Writes text to a file below the folder (creating parent folders) and
    // returns its full path.
    std::string write(const std::string& relativePath, const std::string& content) const;

private:
    std::filesystem::path root;
};

// Runs the enclosed scope with the working directory switched to a folder.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::filesystem::path& folder);
    ~WorkingDirectory();

private:
    std::filesystem::path previous;
};
