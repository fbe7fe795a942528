#include "layout/LayoutProcess.h"

#include "layout/GraphvizContext.h"
#include "layout/LayoutProgress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace navigator {

namespace {

constexpr char helperName[] = "orvel-navigator-layout";
constexpr std::size_t mebibyte = std::size_t(1) << 20;

std::size_t defaultMemoryLimit() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  const std::size_t eightGiB = std::size_t(8) << 30;
  if (pages <= 0 || pageSize <= 0)
    return eightGiB;
  return std::min(eightGiB,
                  static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize) / 2);
}

std::atomic<std::size_t> limitInBytes{defaultMemoryLimit()};

// The helper sits beside the running executable, in the build tree and once installed.
std::string helperPath() {
  const QFileInfo self(QStringLiteral("/proc/self/exe"));
  const QString folder = QFileInfo(self.canonicalFilePath()).absolutePath();
  return QDir(folder).filePath(helperName).toStdString();
}

// Resident memory of a process in bytes, 0 when it cannot be read.
std::size_t residentBytes(pid_t pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:"))
      return static_cast<std::size_t>(line.mid(6).trimmed().split(' ').front().toULongLong()) *
             1024;
  return 0;
}

void closeDescriptor(int& descriptor) {
  if (descriptor >= 0)
    close(descriptor);
  descriptor = -1;
}

// The child's three channels and its id; kills and reaps the child if still running at the end.
class Child {
 public:
  ~Child() {
    closeDescriptor(input);
    closeDescriptor(output);
    closeDescriptor(errors);
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  void start(const std::string& program, const char* engine, const char* format,
             std::size_t memoryCap) {
    int inputPair[2];
    int outputPipe[2];
    int errorPipe[2];
    // A socket for the child's input: a send to a child that died fails instead of raising
    // SIGPIPE in the viewer.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, inputPair) != 0)
      throw std::runtime_error(std::string("cannot start the layout: ") + std::strerror(errno));
    if (pipe2(outputPipe, O_CLOEXEC) != 0 || pipe2(errorPipe, O_CLOEXEC) != 0)
      throw std::runtime_error(std::string("cannot start the layout: ") + std::strerror(errno));
    const char* arguments[] = {program.c_str(), engine, format, nullptr};
    const pid_t parent = getpid();
    rlimit cap{};
    cap.rlim_cur = cap.rlim_max = static_cast<rlim_t>(memoryCap);
    pid = fork();
    if (pid < 0)
      throw std::runtime_error(std::string("cannot start the layout: ") + std::strerror(errno));
    if (pid == 0) {
      // Only async-signal-safe calls between fork and exec. A viewer killed meanwhile takes
      // its layout with it (the forking thread outlives the child: it waits for it).
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent)
        _exit(127);
      dup2(inputPair[1], STDIN_FILENO);
      dup2(outputPipe[1], STDOUT_FILENO);
      dup2(errorPipe[1], STDERR_FILENO);
#if !defined(__SANITIZE_ADDRESS__)
      // A backstop for growth faster than the parent's watch; the address sanitizer reserves
      // far more address space than any cap, so sanitizer builds rely on the watch alone.
      setrlimit(RLIMIT_AS, &cap);
#endif
      execv(program.c_str(), const_cast<char* const*>(arguments));
      _exit(127);
    }
    close(inputPair[1]);
    close(outputPipe[1]);
    close(errorPipe[1]);
    input = inputPair[0];
    output = outputPipe[0];
    errors = errorPipe[0];
    for (int descriptor : {input, output, errors})
      fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK);
  }

  // Moves data for up to timeout ms: sends what is left of toSend, gathers output and errors.
  void exchange(const QByteArray& toSend, qsizetype& sent, int timeoutMs) {
    pollfd channels[3];
    nfds_t count = 0;
    if (input >= 0)
      channels[count++] = {input, POLLOUT, 0};
    if (output >= 0)
      channels[count++] = {output, POLLIN, 0};
    if (errors >= 0)
      channels[count++] = {errors, POLLIN, 0};
    if (count == 0) {
      usleep(static_cast<useconds_t>(timeoutMs) * 1000);
      return;
    }
    if (poll(channels, count, timeoutMs) <= 0)
      return;
    for (nfds_t i = 0; i < count; ++i) {
      if (channels[i].revents == 0)
        continue;
      if (channels[i].fd == input) {
        const ssize_t written = send(input, toSend.constData() + sent,
                                     static_cast<std::size_t>(toSend.size() - sent), MSG_NOSIGNAL);
        if (written > 0)
          sent += written;
        if (sent == toSend.size() || (written < 0 && errno != EAGAIN && errno != EINTR))
          closeDescriptor(input);
      } else {
        int& descriptor = channels[i].fd == output ? output : errors;
        QByteArray& target = channels[i].fd == output ? outputData : errorData;
        char buffer[65536];
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got > 0)
          target.append(buffer, got);
        else if (got == 0 || (errno != EAGAIN && errno != EINTR))
          closeDescriptor(descriptor);
      }
    }
  }

  // True once the child has ended; status then holds its wait status.
  bool ended(int& status) {
    if (pid <= 0)
      return true;
    const pid_t result = waitpid(pid, &status, WNOHANG);
    if (result == pid) {
      pid = -1;
      return true;
    }
    return false;
  }

  void terminate() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      pid = -1;
    }
  }

  bool channelsOpen() const {
    return output >= 0 || errors >= 0;
  }

  pid_t pid = -1;
  int input = -1;
  int output = -1;
  int errors = -1;
  QByteArray outputData;
  QByteArray errorData;
};

std::string lastLine(const QByteArray& text) {
  const QList<QByteArray> lines = text.trimmed().split('\n');
  return lines.isEmpty() ? std::string() : lines.back().trimmed().toStdString();
}

}  // namespace

std::size_t LayoutProcess::memoryLimit() {
  return limitInBytes.load();
}

void LayoutProcess::setMemoryLimit(std::size_t bytes) {
  limitInBytes.store(bytes);
}

const char* LayoutProcess::engineName(Engine engine) {
  switch (engine) {
    case Engine::Layered:
      return "dot";
    case Engine::ForceDirected:
      return "sfdp";
    case Engine::Spring:
      return "neato";
    case Engine::Positioned:
      return "nop2";
  }
  return "dot";
}

QByteArray LayoutProcess::run(const QByteArray& graph, Engine engine, const std::string& subject) {
  return run(graph, engine, subject, Options());
}

QByteArray LayoutProcess::run(const QByteArray& graph, Engine engine, const std::string& subject,
                              const Options& options) {
  const std::string program = helperPath();
  if (access(program.c_str(), X_OK) != 0)
    throw std::runtime_error("cannot lay out the graph: the layout helper " + program +
                             " is missing");
  const std::size_t limit = memoryLimit();
  const std::string limitText = std::to_string(limit / mebibyte) + " MiB";
  const std::string action =
      (engine == Engine::Positioned
           ? "Drawing " + subject + " at its positions"
           : std::string("Laying out ") + subject + " with " + engineName(engine)) +
      (options.reason.empty() ? std::string() : " (" + options.reason + ")");
  LayoutProgress* progress = LayoutProgress::current();
  // A layout given up before it began costs no process.
  if (progress && progress->cancelRequested())
    throw LayoutCancelled();

  Child child;
  // The address-space cap lies above the watched limit: address space exceeds resident memory.
  child.start(program, engineName(engine), options.output == Output::Drawing ? "xdot" : "dot",
              2 * limit + (std::size_t(512) << 20));
  const auto started = std::chrono::steady_clock::now();
  // Layouts shorter than half a second report nothing: the opening seems instant anyway. A
  // layout that replaces another says so at once.
  auto lastReport = started;
  if (progress && !options.reason.empty())
    progress->report(action + ": 0 s");
  qsizetype sent = 0;
  std::size_t peak = 0;
  int status = 0;
  bool ended = false;
  while (!ended || child.channelsOpen()) {
    child.exchange(graph, sent, 50);
    if (!ended)
      ended = child.ended(status);
    if (ended)
      continue;
    if (progress && progress->cancelRequested()) {
      child.terminate();
      throw LayoutCancelled();
    }
    const std::size_t resident = residentBytes(child.pid);
    peak = std::max(peak, resident);
    if (resident > limit) {
      child.terminate();
      throw std::runtime_error("laying out " + subject + " with " + engineName(engine) +
                               " needs more than " + limitText +
                               " of memory: refused, so that the machine stays usable (give "
                               "the nodes positions in the file, or split it)");
    }
    const auto now = std::chrono::steady_clock::now();
    if (options.budget.count() > 0 && now - started > options.budget) {
      child.terminate();
      const auto ms = options.budget.count();
      throw LayoutOverBudget(std::string(engineName(engine)) + " took over " +
                             (ms % 1000 == 0 ? std::to_string(ms / 1000)
                                             : QString::number(ms / 1000.0, 'f', 1).toStdString()) +
                             " s");
    }
    if (progress && now - lastReport >= std::chrono::milliseconds(500)) {
      lastReport = now;
      const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - started).count();
      progress->report(action + ": " + std::to_string(seconds) + " s, " +
                       std::to_string(resident / mebibyte) + " MiB");
    }
  }
  if (WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0)) {
    const std::string detail = lastLine(child.errorData);
    // Memory ran out when the helper says so: an allocation refused at the address-space cap
    // ends it with Graphviz's message or the C++ runtime's. A signal alone says nothing of
    // memory (another process, the user or a fault may have sent it).
    const bool outOfMemory =
        child.errorData.contains("out of memory") || child.errorData.contains("memory exhausted") ||
        child.errorData.contains("bad_alloc") || child.errorData.contains("Cannot allocate memory");
    if (outOfMemory)
      throw std::runtime_error("laying out " + subject + " with " + engineName(engine) +
                               " needs more than " + limitText + " of memory" +
                               (detail.empty() ? std::string() : " (" + detail + ")") +
                               ": refused, so that the machine stays usable");
    if (WIFSIGNALED(status))
      throw std::runtime_error(
          "Graphviz could not lay out " + subject + ": the layout helper was killed (signal " +
          std::to_string(WTERMSIG(status)) + ", " + strsignal(WTERMSIG(status)) + ")" +
          (detail.empty() ? std::string() : ": " + detail));
    throw std::runtime_error("Graphviz could not lay out " + subject +
                             (detail.empty() ? std::string() : ": " + detail));
  }
  return std::move(child.outputData);
}

int LayoutProcess::serve(int argc, char** argv) {
  const auto known = [](const char* word, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(),
                       [word](const char* w) { return std::strcmp(word, w) == 0; });
  };
  if (argc != 3 || !known(argv[1], {"dot", "sfdp", "neato", "nop2"}) ||
      !known(argv[2], {"dot", "xdot"})) {
    std::fprintf(stderr, "usage: %s dot|sfdp|neato|nop2 dot|xdot < graph.dot > laid-out.dot\n",
                 helperName);
    return 2;
  }
  const std::string text((std::istreambuf_iterator<char>(std::cin)),
                         std::istreambuf_iterator<char>());
  GraphvizMessages messages;
  // As Graphviz's own programs do before they read: a node without a label shows its name.
  // Without it the library leaves nodes unlabelled in a graph that sets a label of its own.
  agattr(nullptr, AGNODE, const_cast<char*>("label"), const_cast<char*>("\\N"));
  Agraph_t* graph = agmemread(text.c_str());
  if (!graph || agerrors() > 0) {
    std::fprintf(stderr, "not a valid DOT graph: %s\n", messages.text().c_str());
    return 1;
  }
  GVC_t* context = graphvizContext();
  // Kept positions stay where the file puts them, rather than moved to the origin.
  if (std::strcmp(argv[1], "nop2") == 0)
    agattr(graph, AGRAPH, const_cast<char*>("notranslate"), const_cast<char*>("true"));
  // Force-directed layouts leave nodes over each other unless told otherwise; a viewer of the
  // graph needs them apart. Each round of overlap removal costs about a second per 50,000
  // nodes, and the rounds after the first few move few nodes: large graphs get fewer.
  const char* overlap = agget(graph, const_cast<char*>("overlap"));
  if (known(argv[1], {"sfdp", "neato"}) && (!overlap || !*overlap)) {
    const int rounds = std::clamp(600000 / std::max(1, agnnodes(graph)), 20, 1000);
    const std::string removal = "prism" + std::to_string(rounds);
    agattr(graph, AGRAPH, const_cast<char*>("overlap"), const_cast<char*>(removal.c_str()));
  }
  // sfdp's default quadtree walks the tree once for each node to sum the repulsion on it,
  // most of a large layout's time; its "fast" scheme sums the repulsion cell by cell and hands
  // it down, in half the time and with edges as even. Graphs up to the limit keep the default
  // scheme, and with it the drawing they always had.
  const char* quadtree = agget(graph, const_cast<char*>("quadtree"));
  if (std::strcmp(argv[1], "sfdp") == 0 && (!quadtree || !*quadtree) &&
      static_cast<std::size_t>(agnnodes(graph)) > LayoutProcess::exactRepulsionLimit)
    agattr(graph, AGRAPH, const_cast<char*>("quadtree"), const_cast<char*>("fast"));
  if (gvLayout(context, graph, argv[1]) != 0) {
    std::fprintf(stderr, "%s\n", messages.text().c_str());
    return 1;
  }
  const int rendered = gvRender(context, graph, argv[2], stdout);
  std::fflush(stdout);
  return rendered == 0 ? 0 : 1;
}

}  // namespace navigator
