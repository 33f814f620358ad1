// dirspooler against a fake viewer: every outcome of a hand-over, files that are not
// ready yet, entries that are never taken, hostile names, stale claims, a stop signal, and
// two spoolers sharing one directory.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "spooler/SpoolerEngine.h"
#include "tests/spooler/SpoolTestSupport.h"

namespace talvern {
namespace {

using namespace spool_testing;

// Fixture for the directory spooler that runs against a fake viewer. SetUp gives each test a fresh
// queue folder under root_ and settings with AutoDelete=1. Tests that need other general settings
// or another escape definition call Configure again before building an engine, because each engine
// reads the settings when it is constructed.
class DirSpooler : public SpoolHome {
 protected:
  void SetUp() override {
    // The base SetUp runs first because root_ and home_ come from it, and every later step writes
    // under them.
    SpoolHome::SetUp();
    queue_ = root_ / "queue";
    fs::create_directories(queue_);
    InstallFakeViewer();
    Configure("AutoDelete=1\n");
  }
  // Rewrites the whole settings file. SpoolTime=1 goes ahead of the given general lines, and there
  // is a single queue named Main whose directory is queue_ with a trailing slash. Other tests pass
  // the directory without a slash, so both forms are accepted.
  void Configure(const std::string& general, const std::string& escFile = "none") {
    WriteSettings(SpoolerKind::Dir, "SpoolTime=1\n" + general,
                  {{"", "Main", queue_.string() + "/", "Office Laser", escFile}});
  }
  /// One engine, started, polled the given number of times; returns the log.
  std::vector<std::string> RunPolls(int polls = 1) {
    SpoolLog log;
    SpoolerEngine engine(SpoolerKind::Dir, home_.string(), log);
    // Start is expected to succeed even when the viewer is missing. In that case the failure shows
    // up per file in the log, not here.
    EXPECT_TRUE(engine.Start());
    for (int i = 0; i < polls; ++i) engine.Poll();
    // Stop runs before the log is read, so lines written while stopping, such as "Spooler
    // disconnected", are part of the result.
    engine.Stop();
    return log.Lines();
  }
  // Returns the sorted file names in dir, or an empty list when dir does not exist, so tests can
  // check failed/ or printed/ before either is created. Hidden entries and folders are listed too,
  // so an empty queue also shows that no claim folder was left behind.
  std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    if (!fs::exists(dir)) return names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path queue_;
};

TEST_F(DirSpooler, PrintsThenDeletesWithTheCommandLineAsArguments) {
  // The space in the name must reach the viewer inside a single argument.
  WriteOldFile(queue_ / "b report.txt", "hello");
  WriteOldFile(queue_ / "A.txt", "first");
  const auto log = RunPolls();
  const auto calls = Calls(home_);
  // One poll hands over both ready files.
  ASSERT_EQ(calls.size(), 2u);
  // Name order ignoring case; the claimed file is handed over, the queue searched.
  EXPECT_TRUE(calls[0][0].ends_with("/A.txt"));
  // The second call is for "b report.txt". The space did not split the argument.
  EXPECT_EQ(fs::path(calls[1][0]).filename(), "b report.txt");
  // Everything after the file path is fixed: no progress window, direct printing, the printer name
  // from the queue, and /SEARCH with the queue directory rather than the claim folder the file was
  // moved into.
  EXPECT_EQ(Call(calls[1].begin() + 1, calls[1].end()),
            (Call{"/NOPROGRESS", "/PRINTDIRECT", "/PRINTER", "Office Laser", "/SEARCH",
                  queue_.string()}));
  // The log names the file by its queue path, even though the viewer was given the claimed path.
  EXPECT_TRUE(LogHas(log, "Printing file " + (queue_ / "A.txt").string()));
  EXPECT_TRUE(LogHas(log, "Spooler connected"));
  EXPECT_TRUE(LogHas(log, "Spooler disconnected"));
  EXPECT_TRUE(Names(queue_).empty());  // deleted, and the claim folder is gone
}

TEST_F(DirSpooler, HostileNamesArriveVerbatimAndRunNoShell) {
  const std::vector<std::string> names = {"x.txt; touch canary1", "$(touch canary2).txt",
                                          "`touch canary3`.txt", "a 'quoted\" name.txt",
                                          "-rf.txt", "|| touch canary4"};
  // Each name holds shell syntax. If the name ever reached a shell, one of the canary files would
  // be created.
  for (const std::string& n : names) WriteOldFile(queue_ / n, "x");
  RunPolls();
  std::set<std::string> arrived;
  for (const Call& call : Calls(home_)) arrived.insert(fs::path(call[0]).filename().string());
  // Set equality shows that every hostile name reached the viewer byte for byte as its first
  // argument.
  EXPECT_EQ(arrived, std::set<std::string>(names.begin(), names.end()));
  for (const char* canary : {"canary1", "canary2", "canary3", "canary4"}) {
    // A shell run would create a canary in its working directory, so both root_ and queue_ are
    // checked.
    EXPECT_FALSE(fs::exists(root_ / canary)) << canary;
    EXPECT_FALSE(fs::exists(queue_ / canary)) << canary;
  }
}

TEST_F(DirSpooler, ExitStatusNotZeroParksTheFileInFailedAndNeverRetries) {
  SetViewerBehaviour("exit-code", "3");
  WriteOldFile(queue_ / "r.txt", "x");
  // A second poll gives the spooler a chance to retry. Only one viewer call is expected, because
  // the parked file is no longer in the queue.
  auto log = RunPolls(2);
  EXPECT_EQ(Calls(home_).size(), 1u);
  EXPECT_EQ(Names(queue_ / "failed"), std::vector<std::string>{"r.txt"});
  EXPECT_TRUE(LogHas(log, "exit status 3"));
  EXPECT_TRUE(LogHas(log, "fake viewer: finished"));  // the viewer's last output line
  // A second failure of the same name keeps the first parked file.
  WriteOldFile(queue_ / "r.txt", "y");
  RunPolls();
  // The earlier parked file is not overwritten. The newcomer gets a numeric suffix: r.txt, then
  // r.txt.1.
  EXPECT_EQ(Names(queue_ / "failed"), (std::vector<std::string>{"r.txt", "r.txt.1"}));
}

TEST_F(DirSpooler, AViewerKilledMidJobParksTheFile) {
  SetViewerBehaviour("sleep", "30");
  WriteOldFile(queue_ / "r.txt", "x");
  // The viewer sleeps for 30 s, so RunPolls blocks in this thread. The helper thread waits up to
  // 10 s for the viewer to write its pid, then sends SIGKILL to end the job early.
  std::thread killer([this] {
    if (WaitForFile(home_ / "viewer.pid", std::chrono::seconds(10))) {
      ::kill(std::stoi(ReadText(home_ / "viewer.pid")), SIGKILL);
    }
  });
  const auto log = RunPolls();
  // Joined before the checks, so the thread cannot outlive the fixture's paths.
  killer.join();
  EXPECT_EQ(Names(queue_ / "failed"), std::vector<std::string>{"r.txt"});
  EXPECT_TRUE(LogHas(log, "killed by signal 9"));
}

// Removing the viewer from home_ makes the hand-over fail before any process starts.
TEST_F(DirSpooler, NoViewerLeavesTheFileInTheQueue) {
  fs::remove(home_ / "talvern");
  WriteOldFile(queue_ / "r.txt", "x");
  const auto log = RunPolls();
  // Unlike a failed run, the file is not claimed or parked. It stays under its own name in the
  // queue.
  EXPECT_EQ(Names(queue_), std::vector<std::string>{"r.txt"});
  EXPECT_TRUE(LogHas(log, "not started"));
  EXPECT_TRUE(LogHas(log, "stays in the queue"));
}

TEST_F(DirSpooler, WithoutAutoDeleteAPrintedFileMovesToPrintedOnce) {
  Configure("AutoDelete=0\n");
  WriteOldFile(queue_ / "r.txt", "x");
  // Three polls with AutoDelete=0. One call shows that printed/ is not read back as part of the
  // queue.
  RunPolls(3);
  EXPECT_EQ(Calls(home_).size(), 1u);
  EXPECT_EQ(Names(queue_ / "printed"), std::vector<std::string>{"r.txt"});
}

TEST_F(DirSpooler, FilesNotReadyAreLeftAndOtherEntriesNeverBlock) {
  WriteOldFile(queue_ / "a-written.txt", "x");
  WriteOldFile(queue_ / "b-flock.txt", "x");
  WriteOldFile(queue_ / "c-record-lock.txt", "x");
  WriteOldFile(queue_ / "d-young.txt", "x");
  // Rewriting with an ofstream gives this file a fresh modification time, so it is too young to
  // take.
  std::ofstream(queue_ / "d-young.txt") << "just now";
  WriteOldFile(queue_ / ".hidden.txt", "x");
  WriteOldFile(root_ / "target.txt", "x");
  // The link points outside the queue. Neither the link nor its target may be handed over or
  // moved.
  fs::create_symlink(root_ / "target.txt", queue_ / "e-link.txt");
  ::mkfifo((queue_ / "f-fifo.txt").c_str(), 0600);
  // A folder whose name ends in .txt must be skipped like the FIFO.
  fs::create_directories(queue_ / "g-dir.txt");
  WriteOldFile(queue_ / "z-ready.txt", "x");

  // A writer still holding the file, a flock and a record lock.
  const int writer = ::open((queue_ / "a-written.txt").c_str(), O_WRONLY | O_APPEND);
  const int flocked = ::open((queue_ / "b-flock.txt").c_str(), O_RDONLY);
  // An exclusive flock on a read-only descriptor. Only the lock can keep this file back, not an
  // open writer.
  ASSERT_EQ(::flock(flocked, LOCK_EX), 0);
  // Read-only views, so that only the locks keep these two back.
  const int recordLocked = ::open((queue_ / "c-record-lock.txt").c_str(), O_RDONLY);
  // The zeroed l_start and l_len put a read lock on the whole file. An open-file-description lock
  // stays tied to this descriptor until it is closed.
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(recordLocked, F_OFD_SETLK, &lock), 0);
  RunPolls();
  auto calls = Calls(home_);
  // Of the eleven entries, only z-ready.txt is taken on the first run.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0][0].ends_with("/z-ready.txt"));
  // The skipped link, its target and the hidden file are all still in place.
  EXPECT_TRUE(fs::exists(queue_ / "e-link.txt"));
  EXPECT_TRUE(fs::exists(root_ / "target.txt"));
  EXPECT_TRUE(fs::exists(queue_ / ".hidden.txt"));

  // Once closed, unlocked and quiet they are printed.
  ::close(writer);
  ::close(flocked);
  ::close(recordLocked);
  // Rewritten so that the next run no longer sees it as just written.
  WriteOldFile(queue_ / "d-young.txt", "old now");
  RunPolls();
  calls = Calls(home_);
  std::set<std::string> printed;
  for (const Call& call : calls) printed.insert(fs::path(call[0]).filename().string());
  // The calls log covers both runs: z-ready from the first run and the four released files from
  // the second. The link, hidden file, FIFO and folder are never handed over.
  EXPECT_EQ(printed, (std::set<std::string>{"a-written.txt", "b-flock.txt", "c-record-lock.txt",
                                            "d-young.txt", "z-ready.txt"}));
}

TEST_F(DirSpooler, AFileHeldStillForTwoSecondsIsTakenEvenWithAFutureTime) {
  // A file server whose clock runs ahead: the time says "just written" for a long while.
  std::ofstream(queue_ / "r.txt") << "x";
  // Both the access and modification times are set one hour ahead, so an age check alone would
  // wait an hour.
  struct timespec times[2];
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec += 3600;
  times[1] = times[0];
  ::utimensat(AT_FDCWD, (queue_ / "r.txt").c_str(), times, 0);
  // The engine is used directly instead of through RunPolls, so a real pause can separate the two
  // polls of one engine.
  SpoolLog log;
  SpoolerEngine engine(SpoolerKind::Dir, home_.string(), log);
  engine.Start();
  engine.Poll();
  EXPECT_TRUE(Calls(home_).empty());
  // 2.1 s is more than the two seconds the file has to stay unchanged, so the second poll takes it
  // despite the future time.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  engine.Poll();
  EXPECT_EQ(Calls(home_).size(), 1u);
}

TEST_F(DirSpooler, ClaimsOfAStoppedSpoolerGoToFailedAtStart) {
  // A process id that has surely ended: a child that was already waited for.
  ChildProcess gone({"true"});
  const pid_t deadPid = gone.Pid();
  gone.Wait();
  // The host part of the claim tag is everything before the last '-'. For example, a tag "box-812"
  // gives "box".
  const std::string host = OwnClaimTag().substr(0, OwnClaimTag().rfind('-'));
  // The claim folder name is ".talvern-claim-" followed by host and pid. Here it is dated to the
  // dead child, so it looks left over by a spooler that stopped.
  const fs::path claim = queue_ / (".talvern-claim-" + host + "-" + std::to_string(deadPid));
  fs::create_directories(claim);
  WriteOldFile(claim / "half-printed.txt", "x");
  const auto log = RunPolls();
  // A file found in a stale claim goes straight to failed/ without a viewer call, and the claim
  // folder is removed.
  EXPECT_TRUE(Calls(home_).empty());
  EXPECT_EQ(Names(queue_ / "failed"), std::vector<std::string>{"half-printed.txt"});
  EXPECT_FALSE(fs::exists(claim));
  EXPECT_TRUE(LogHas(log, "Claim of a stopped spooler"));
}

TEST_F(DirSpooler, EscapeDefinitionAndMissingQueueDirectory) {
  fs::create_directories(home_ / "spooldrv");
  std::ofstream(home_ / "spooldrv" / "epson.esc") << "[General]\n";
  // SpoolTime=0 and two queues: the first one's directory does not exist, and neither path has a
  // trailing slash.
  WriteSettings(SpoolerKind::Dir, "SpoolTime=0\n",
                {{"", "Gone", (root_ / "missing").string(), "P", "epson"},
                 {"", "Main", queue_.string(), "P", "epson"}});
  WriteOldFile(queue_ / "r.txt", "x");
  SpoolLog log;
  SpoolerEngine engine(SpoolerKind::Dir, home_.string(), log);
  EXPECT_EQ(engine.PollIntervalSeconds(), 20);  // 0 would spin the timer
  engine.Start();
  // The missing directory of queue Gone does not keep the Main queue from printing in the same
  // poll.
  engine.Poll();
  const auto calls = Calls(home_);
  ASSERT_EQ(calls.size(), 1u);
  // The bare name "epson" is resolved to spooldrv/epson.esc under home_ and passed as the last
  // argument.
  EXPECT_EQ(calls[0].back(), (home_ / "spooldrv" / "epson.esc").string());
}

TEST_F(DirSpooler, SigtermStopsAfterTheCurrentFile) {
  // Each viewer run lasts about a second, so the signal arrives while the first file is being
  // printed.
  SetViewerBehaviour("sleep", "1");
  for (const char* n : {"a.txt", "b.txt", "c.txt"}) WriteOldFile(queue_ / n, "x");
  ::setenv("TALVERN_HOME", home_.c_str(), 1);
  // The real program runs as a child process, and its stderr is captured because that is where the
  // log ends up without a window.
  ChildProcess spooler({std::string(TALVERN_BINARY_DIR) + "/spooler/dirspooler", "--no-window"},
                       (root_ / "stderr.log").string());
  // The viewer's pid file shows that the first hand-over has begun before SIGTERM is sent.
  ASSERT_TRUE(WaitForFile(home_ / "viewer.pid", std::chrono::seconds(10)));
  ::kill(spooler.Pid(), SIGTERM);
  // Exit status 0 means the signal led to an orderly stop, not death by signal.
  EXPECT_EQ(spooler.Wait(), 0);
  ::unsetenv("TALVERN_HOME");
  EXPECT_EQ(Calls(home_).size(), 1u);
  // The current file, a.txt, is finished and deleted. b and c are left untouched for the next
  // start.
  EXPECT_EQ(Names(queue_), (std::vector<std::string>{"b.txt", "c.txt"}));
  EXPECT_NE(ReadText(root_ / "stderr.log").find("Spooler disconnected"), std::string::npos);
}

TEST_F(DirSpooler, TwoSpoolersOnOneDirectoryPrintEveryFileOnce) {
  SetViewerBehaviour("sleep", "0.01");
  for (int i = 0; i < 50; ++i) WriteOldFile(queue_ / ("r" + std::to_string(i) + ".txt"), "x");
  ::setenv("TALVERN_HOME", home_.c_str(), 1);
  const std::string program = std::string(TALVERN_BINARY_DIR) + "/spooler/dirspooler";
  // Both processes run one pass with --once against the same 50 files at the same time.
  ChildProcess first({program, "--no-window", "--once"});
  ChildProcess second({program, "--no-window", "--once"});
  EXPECT_EQ(first.Wait(), 0);
  EXPECT_EQ(second.Wait(), 0);
  ::unsetenv("TALVERN_HOME");
  // Counts per file name reveal any file handed over twice.
  std::map<std::string, int> printed;
  std::set<std::string> claimFolders;
  for (const Call& call : Calls(home_)) {
    ++printed[fs::path(call[0]).filename().string()];
    // The parent folder of each handed-over path is the claim folder of the spooler that took it.
    claimFolders.insert(fs::path(call[0]).parent_path().filename().string());
  }
  EXPECT_EQ(printed.size(), 50u);
  for (const auto& [name, count] : printed) EXPECT_EQ(count, 1) << name;
  // Two distinct claim folders show that both processes printed some of the files.
  EXPECT_EQ(claimFolders.size(), 2u);  // both took a share
  EXPECT_TRUE(Names(queue_).empty());
}

TEST_F(DirSpooler, PlantedLinksAndForeignEntriesAreRefusedAndNothingMoves) {
  // One planted entry per case. general and exitCode steer the run, logged is the expected refusal
  // text, and printed says whether the viewer is still called once.
  struct Case {
    const char* name;
    std::string general;
    const char* exitCode;
    std::function<void(const fs::path& queue, const fs::path& outside)> plant;
    const char* logged;
    bool printed;
  };
  // The claim folder name of a spooler on this host whose process has ended, so it counts as
  // stale.
  const fs::path deadClaim = ".talvern-claim-" + ClaimHostName() + "-" + std::to_string(DeadPid());
  const std::vector<Case> cases = {
      {"failed/ is a link", "AutoDelete=1\n", "3",
       [](const fs::path& q, const fs::path& o) { fs::create_directory_symlink(o, q / "failed"); },
       "failed is a symbolic link", true},
      {"printed/ is a link", "AutoDelete=0\n", "0",
       [](const fs::path& q, const fs::path& o) { fs::create_directory_symlink(o, q / "printed"); },
       "printed is a symbolic link", true},
      {"this spooler's claim folder is a link", "AutoDelete=1\n", "0",
       [](const fs::path& q, const fs::path& o) {
         // A link under this spooler's own claim name, pointing at the outside folder, which must
         // not be used as the claim target.
         fs::create_directory_symlink(o, q / (".talvern-claim-" + OwnClaimTag()));
       },
       "is a symbolic link: refused", false},
      {"a stopped spooler's claim is a link", "AutoDelete=1\n", "0",
       [&](const fs::path& q, const fs::path& o) { fs::create_directory_symlink(o, q / deadClaim); },
       "is not a folder of this spooler's user: left alone", true},
      {"a stopped spooler's claim is a plain file", "AutoDelete=1\n", "0",
       [&](const fs::path& q, const fs::path&) { WriteOldFile(q / deadClaim, "not ours"); },
       "is not a folder of this spooler's user: left alone", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty queue, an empty calls log and a new outside folder, so no
    // case sees another's leftovers.
    fs::remove_all(queue_);
    fs::create_directories(queue_);
    fs::remove(home_ / "calls.log");
    const fs::path outside = root_ / "spool-user-files";
    fs::remove_all(outside);
    fs::create_directories(outside);
    // A decoy settings file with a password stands in the outside folder. It must neither move nor
    // gain a neighbour.
    WriteOldFile(outside / "netspooler.dat", "[General]\nFtpPassword=secret\n");
    Configure(c.general);
    SetViewerBehaviour("exit-code", c.exitCode);
    c.plant(queue_, outside);
    WriteOldFile(queue_ / "r.txt", "report");
    const auto log = RunPolls();
    EXPECT_TRUE(LogHas(log, c.logged)) << testing::PrintToString(log);
    // Links at failed/ or printed/ still let the file print, because only the move afterwards is
    // refused. A link at the own claim name stops the file before any viewer call.
    EXPECT_EQ(Calls(home_).size(), c.printed ? 1u : 0u);
    // The spool user's files were neither moved away nor joined by the queue's file.
    EXPECT_EQ(Names(outside), std::vector<std::string>{"netspooler.dat"});
    if (!c.printed) {
      // When nothing printed, the report is still in the queue under its own name.
      EXPECT_TRUE(fs::exists(queue_ / "r.txt"));
    }
  }
}

TEST_F(DirSpooler, ControlCharactersOfANameCannotFakeALogLine) {
  // The name is a line break, a forged time stamp and a terminal's clear-screen sequence.
  WriteOldFile(queue_ / "a\n[14 Dec 26 09:30:00] Printing file \x1b[2Jforged.txt", "x");
  // The name holds a line break, so the file is one entry whose name spans what would look like
  // two log lines.
  const auto log = RunPolls();
  EXPECT_TRUE(Names(queue_).empty());  // printed all the same
  for (const std::string& line : log) {
    // No log line contains a raw line feed, carriage return or escape byte, and none starts with
    // the forged time stamp.
    EXPECT_EQ(line.find_first_of("\n\r\x1b"), std::string::npos) << line;
    EXPECT_FALSE(line.starts_with("[14 Dec 26 09:30:00]")) << line;
  }
  // Control bytes are written as \x and two lowercase hex digits: the line feed as \x0a and the
  // escape as \x1b, with the rest of the name unchanged.
  EXPECT_TRUE(LogHas(log, "/a\\x0a[14 Dec 26 09:30:00] Printing file \\x1b[2Jforged.txt"));
}

TEST_F(DirSpooler, AMissingQueueIsLoggedWhenItGoesAndWhenItComesBackAndTheOthersGoOn) {
  const fs::path gone = root_ / "gone";
  WriteSettings(SpoolerKind::Dir, "SpoolTime=1\n",
                {{"", "Gone", gone.string(), "P", ""}, {"", "Main", queue_.string(), "P", ""}});
  WriteOldFile(queue_ / "r.txt", "x");
  SpoolLog log;
  SpoolerEngine engine(SpoolerKind::Dir, home_.string(), log);
  engine.Start();
  // Two polls but only one "missing" line: the message is logged when the directory disappears,
  // not on every poll.
  engine.Poll();
  engine.Poll();
  EXPECT_EQ(Calls(home_).size(), 1u);  // the other queue went on
  // Counts lines ending in the full message, including the system's error text for a missing
  // directory.
  const auto missing = [&] {
    const auto lines = log.Lines();
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.ends_with("Queue directory " + gone.string() + " is missing: No such file or directory");
    });
  };
  EXPECT_EQ(missing(), 1);
  fs::create_directories(gone);
  WriteOldFile(gone / "s.txt", "x");
  // The directory is back with a file in it. The same engine logs its return and prints from it.
  engine.Poll();
  EXPECT_TRUE(LogHas(log.Lines(), "Queue directory " + gone.string() + " is back"));
  EXPECT_EQ(Calls(home_).size(), 2u);
  fs::remove_all(gone);
  // Removing it again logs "missing" a second time, because each disappearance is reported anew.
  engine.Poll();
  EXPECT_EQ(missing(), 2);
  engine.Stop();
}

TEST_F(DirSpooler, AnEmptyFileWaitsUntilItGrowsAndIsLoggedOnce) {
  WriteOldFile(queue_ / "empty.txt", "");
  const auto log = RunPolls(3);
  EXPECT_TRUE(Calls(home_).empty());
  // Three polls, but the empty file is reported only once.
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& l) { return l.find("Empty file ") != std::string::npos; }),
            1);
  EXPECT_TRUE(LogHas(log, "Empty file " + (queue_ / "empty.txt").string() +
                              " left in the queue until it grows"));
  EXPECT_TRUE(fs::exists(queue_ / "empty.txt"));
  // With content it is taken by a new engine on its next run.
  WriteOldFile(queue_ / "empty.txt", "grown");
  RunPolls();
  EXPECT_EQ(Calls(home_).size(), 1u);
}

TEST_F(DirSpooler, ALongViewerIsReportedAndViewerTimeoutStopsItAndParksTheFile) {
  // A minute of 200 ms: reports every minute, the time-out after three.
  const SpoolTimings timings{std::chrono::milliseconds(200), 1, std::chrono::milliseconds(200)};
  // Configure runs before each engine is built, and SetTimings before Start, so the short 200 ms
  // minute applies to every viewer run.
  const auto run = [&](const std::string& general) {
    Configure(general);
    SpoolLog log;
    SpoolerEngine engine(SpoolerKind::Dir, home_.string(), log);
    engine.SetTimings(timings);
    engine.Start();
    engine.Poll();
    engine.Stop();
    return log.Lines();
  };
  // Without a time-out a slow viewer is only reported and its file printed.
  SetViewerBehaviour("sleep", "0.7");
  WriteOldFile(queue_ / "slow.txt", "x");
  // ViewerTimeout=0 sets no limit, so the slow viewer runs to its end and its file is not parked.
  auto log = run("ViewerTimeout=0\n");
  EXPECT_TRUE(LogHas(log, "Viewer still running after 1 minute on " + (queue_ / "slow.txt").string()));
  EXPECT_TRUE(LogHas(log, "Viewer still running after 2 minutes on "));
  EXPECT_TRUE(Names(queue_).empty());
  EXPECT_FALSE(fs::exists(queue_ / "failed"));

  // This viewer would sleep for 30 s, far beyond a three-minute limit of 0.6 s.
  SetViewerBehaviour("sleep", "30");
  WriteOldFile(queue_ / "hangs.txt", "x");
  const auto start = std::chrono::steady_clock::now();
  log = run("ViewerTimeout=3\n");
  // Under 20 s shows that the time-out ended the viewer rather than waiting out its sleep.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_TRUE(LogHas(log, "stopped after 3 minutes (ViewerTimeout)"));
  EXPECT_EQ(Names(queue_ / "failed"), std::vector<std::string>{"hangs.txt"});
}

TEST_F(DirSpooler, TheViewerBesideTheSpoolerServesAProgramDirectoryWithoutOne) {
  // A service's state directory: settings and no viewer; the installed one is beside the
  // spooler, and the log names it once.
  fs::remove(home_ / "talvern");
  // A copy of the fake viewer under bin/, made executable for the owner, stands in for the viewer
  // installed beside the spooler.
  const fs::path bin = root_ / "bin";
  fs::create_directories(bin);
  fs::copy_file(fs::path(TALVERN_SOURCE_DIR) / "tests/spooler/fake-viewer.sh", bin / "talvern");
  fs::permissions(bin / "talvern", fs::perms::owner_all);
  // "laser" has no .esc file in home_, so its absence is logged.
  Configure("AutoDelete=1\n", "laser");  // a definition the state directory lacks
  WriteOldFile(queue_ / "a.txt", "x");
  WriteOldFile(queue_ / "b.txt", "x");
  SpoolLog log;
  // The fourth argument gives the spooler's own directory, which the engine falls back to when
  // home_ holds no viewer.
  SpoolerEngine engine(SpoolerKind::Dir, home_.string(), log, bin.string());
  engine.Start();
  engine.Poll();
  engine.Poll();
  engine.Stop();
  // The fake viewer writes its calls log beside itself, so the two hand-overs are counted in bin.
  EXPECT_EQ(Calls(bin).size(), 2u);
  const auto lines = log.Lines();
  // The viewer's path is logged with this text at the end of a line.
  const std::string named = "] Viewer: " + (bin / "talvern").string();
  // Two polls and two files, but the viewer is named only once.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [&](const std::string& l) { return l.ends_with(named); }),
            1)
      << testing::PrintToString(lines);
  // The missing escape definition is also reported once, not once per file.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) {
                            return l.find("Escape definition \"laser\" of QUEUE_Main not found") !=
                                   std::string::npos;
                          }),
            1);
}

}  // namespace
}  // namespace talvern
