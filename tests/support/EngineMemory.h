#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// The memory of the web engine's processes that this program started, for
// the benchmarks that set a page beside another: the renderers, the GPU
// process, the utility processes (network, storage, audio) and the zygotes
// that fork renderers. Each one's proportional set size (PSS, from
// /proc/<pid>/smaps_rollup): the pages it maps, those it shares divided
// among the processes sharing them, so that the figures of several
// processes add up.
namespace EngineMemory {

struct Process {
    qint64 pid = 0;
    // "renderer", "gpu-process", "utility: <sub-type>", "zygote" or the
    // engine's own name for another kind.
    QString kind;
    double pssMb = 0;
};

// One process's PSS in MB; 0 once it is gone.
double pssMb(qint64 pid);

// The engine's processes alive now, by process id. A process a zygote forked
// keeps the zygote's command line: it is a renderer.
QList<Process> processes();

double totalMb(const QList<Process>& processes);

// The kind in a process's command line (its NUL-separated arguments), with
// whether its parent is a zygote; empty when it is not one of the engine's.
QString kindOf(const QByteArray& commandLine, bool parentIsZygote);

}  // namespace EngineMemory
