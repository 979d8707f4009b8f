/*
 * Two scope guards for tests: one owns a unique folder and deletes it with its contents, the other
 * switches the process-wide working directory and switches it back.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>

TempDir::TempDir()
{
    char pathTemplate[] = "/tmp/ombral-test-XXXXXX";
    const char* created = mkdtemp(pathTemplate);
    // If no folder can be made, /tmp itself serves as the root, and the destructor must then leave
    // it alone.
    root = created ? created : "/tmp";
}

TempDir::~TempDir()
{
    std::error_code ignored;
    if (root != "/tmp")
        std::filesystem::remove_all(root, ignored);
}

std::string TempDir::write(const std::string& relativePath, const std::string& content) const
{
    std::filesystem::path full = root / relativePath;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream file(full, std::ios::binary);
    file << content;
    return full.string();
}

WorkingDirectory::WorkingDirectory(const std::filesystem::path& folder)
    : previous(std::filesystem::current_path())
{
    std::filesystem::current_path(folder);
}

WorkingDirectory::~WorkingDirectory()
{
    // The error_code overload keeps a failure from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::current_path(previous, ignored);
}
