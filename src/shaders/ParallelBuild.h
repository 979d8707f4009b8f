#pragma once
// Builds several programs together. Every stage of every program is handed
// to the driver and every program asked to link before any status is read,
// so a driver that compiles on threads of its own
// (GL_KHR_parallel_shader_compile, or its ARB twin) works on all of them at
// once, and the caller can do other work meanwhile. The statuses are read
// afterwards, each program as buildProgram would report it. On a driver
// without the extension the same calls simply run in turn.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "shaders/ProgramBuild.h"

// Whether the driver compiles on its own threads when asked; asks it to use
// as many as it likes (once per context is enough, more is harmless).
bool enableParallelCompile();

class ProgramBatch {
public:
    // Called with the programs finished so far and the batch's size, once
    // per program as it finishes.
    using Progress = std::function<void(std::size_t done, std::size_t total)>;

    // The texts are kept until the programs are issued.
    void add(ProgramSources sources, bool capturesVaryings, std::string definitions);
    std::size_t size() const { return requests_.size(); }

    // Compiles and links every program added, reading nothing back.
    void issue();
    // The builds in the order added. Where the driver tells when a program
    // is done (GL_COMPLETION_STATUS_KHR), finished programs are taken first
    // and the rest polled, so progress follows the driver's work; otherwise
    // each is waited for in turn.
    std::vector<ProgramBuild> complete(const Progress& progress = {});

private:
    struct Request {
        ProgramSources sources;
        bool capturesVaryings = false;
        std::string definitions;
    };
    std::vector<Request> requests_;
    std::vector<PendingProgram> pending_;
    bool parallel_ = false;
};
