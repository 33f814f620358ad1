// netspooler against a real FTP server (pyftpdlib) and a fake viewer: download with the
// referenced files, every outcome of a hand-over, a truncated download, hostile names,
// the journal, the listing filter, SOCKS5 with a password and the FTP-proxy login.
#include <algorithm>
#include <memory>
#include <set>

#include "spooler/FtpMarks.h"
#include "spooler/QueueFolders.h"
#include "spooler/SpoolContext.h"
#include "spooler/SpoolerEngine.h"
#include "tests/spooler/FtpServers.h"

namespace talvern {
namespace {

using namespace spool_testing;

// Fixture for the FTP spooler. Each test starts its own server on a free port and writes the
// settings with that port. The server's root holds the queue directory q, and root_/tmp serves as
// the local download directory.
class NetSpooler : public SpoolHome {
 protected:
  void SetUp() override {
    SpoolHome::SetUp();
    ftpRoot_ = root_ / "ftproot";
    fs::create_directories(ftpRoot_ / "q");
    fs::create_directories(root_ / "tmp");
    InstallFakeViewer();
  }
  // A single queue, Main, in dirSpool, which is "q/" by default. Tests vary the slash to check
  // other forms.
  void Configure(int port, const std::string& extra = "", const std::string& dirSpool = "q/") {
    ConfigureQueues(port, {{"", "Main", dirSpool, "Office Laser", "none"}}, extra);
  }
  // The user and password are stored through ScrambleCredential. The settings reader gives them
  // back in plain form, as the set-password test shows. extra comes last, so it can add
  // connection, proxy or time-out keys.
  void ConfigureQueues(int port, const std::vector<SpoolQueue>& queues,
                       const std::string& extra = "") {
    WriteSettings(SpoolerKind::Net,
                  "FtpSpoolTime=1\nFtpServer=127.0.0.1\nFtpPort=" + std::to_string(port) +
                      "\nFtpUser=" + ScrambleCredential("tester") +
                      "\nFtpPassword=" + ScrambleCredential("secret") + "\nTempDir=" +
                      (root_ / "tmp").string() + "\n" + extra,
                  queues);
  }
  // expectConnected is what Start should return. For this spooler it reflects whether the FTP
  // login succeeded.
  std::vector<std::string> RunPolls(int polls = 1, bool expectConnected = true) {
    SpoolLog log;
    SpoolerEngine engine(SpoolerKind::Net, home_.string(), log);
    EXPECT_EQ(engine.Start(), expectConnected);
    for (int i = 0; i < polls; ++i) engine.Poll();
    engine.Stop();
    return log.Lines();
  }
  // Unlike the directory fixture, this one does not check that dir exists. Iterating a missing
  // directory throws, so callers pass existing ones.
  std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Returns whatever follows "search:" in the fake viewer's call record, or an empty string if
  // there is none. For example, "search:a.gif,b.inc," gives "a.gif,b.inc,".
  std::string SearchListing(const Call& call) {
    for (const std::string& field : call) {
      if (field.starts_with("search:")) return field.substr(7);
    }
    return {};
  }
  fs::path ftpRoot_;
};

TEST_F(NetSpooler, DownloadsReportAndReferencedFilesOnceThenDeletes) {
  FtpServer server(ftpRoot_, root_);
  ASSERT_GT(server.Port(), 0);
  Configure(server.Port());
  SetViewerBehaviour("list-search", "");
  SetViewerBehaviour("keep-content", "");
  fs::create_directories(ftpRoot_ / "q" / "pics");
  WriteOldFile(ftpRoot_ / "q" / "pics" / "logo.gif", "GIF89a");
  WriteOldFile(ftpRoot_ / "q" / "inner.png", "PNG");
  // part.inc refers to inner.png and includes itself, so recursion has to stop at files already
  // fetched.
  WriteOldFile(ftpRoot_ / "q" / "part.inc", "<IMG SRC='inner.png'>\n<INCLUDE \"part.inc\">\n");
  WriteOldFile(ftpRoot_ / "x", "outside");
  WriteOldFile(ftpRoot_ / "q" / "report one.txt",
               "Sales report\n<IMG SRC=\"pics/logo.gif\">\n<IMG SRC=\"pics/logo.gif\">\n"
               "<INCLUDE \"part.inc\">\n#<IMG SRC='commented.gif'>\n<IMG SRC=\"../../x\">\n");
  const auto log = RunPolls();

  const auto calls = Calls(home_);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(ReadText(home_ / "content.log").substr(0, 12), "Sales report");
  std::string listing = SearchListing(calls[0]);
  // The referenced files are sorted by name and joined with commas. commented.gif is missing
  // because its line is commented out, and ../../x appears only by its last name.
  EXPECT_EQ(listing, "inner.png,logo.gif,part.inc,x,");
  // The search directory is the download directory, beside the local report.
  const std::string search = calls[0][std::find(calls[0].begin(), calls[0].end(), "/SEARCH") -
                                      calls[0].begin() + 1];
  // The download directory is the local report's path without its extension. For example,
  // ".../report one.txt" gives ".../report one".
  EXPECT_EQ(fs::path(calls[0][0]).replace_extension("").string(), search);
  // Each file once: the include that includes itself is not fetched again.
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& l) { return l.ends_with("Downloading part.inc"); }),
            1);
  EXPECT_TRUE(LogHas(log, "Downloading report one.txt"));
  EXPECT_TRUE(LogHas(log, "Find external files in: "));
  // The log names the report by its remote path.
  EXPECT_TRUE(LogHas(log, "Printing file q/report one.txt"));
  // The remote report is gone, the pictures stay; no local copy is left, nothing outside.
  EXPECT_EQ(Names(ftpRoot_ / "q"), (std::vector<std::string>{"inner.png", "part.inc", "pics"}));
  // The local report and its download directory are both removed after printing.
  EXPECT_TRUE(Names(root_ / "tmp").empty());
  // root_/x is where ../../x would land from a folder in root_/tmp. Nothing was written there.
  EXPECT_FALSE(fs::exists(root_ / "x"));
}

TEST_F(NetSpooler, ViewerInheritsNoSocketAndAnEmptyTempDirIsPrivate) {
  FtpServer server(ftpRoot_, root_);
  ASSERT_GT(server.Port(), 0);
  // TempDir is empty, so the spooler falls back to the TMPDIR variable set below.
  WriteSettings(SpoolerKind::Net,
                "FtpServer=127.0.0.1\nFtpPort=" + std::to_string(server.Port()) + "\nFtpUser=" +
                    ScrambleCredential("tester") + "\nFtpPassword=" + ScrambleCredential("secret") +
                    "\nTempDir=\n",
                {{"", "Main", "q", "P", "none"}});
  SetViewerBehaviour("list-fds", "");
  WriteOldFile(ftpRoot_ / "q" / "r.txt", "x");
  const fs::path tmp = root_ / "private-tmp";
  fs::create_directories(tmp);
  // The earlier TMPDIR is saved so it can be restored, or unset again if there was none.
  const std::string previous = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
  ::setenv("TMPDIR", tmp.c_str(), 1);
  {
    SpoolLog log;
    SpoolerEngine engine(SpoolerKind::Net, home_.string(), log);
    // The private directory exists as soon as the engine is constructed, before Start.
    ASSERT_EQ(Names(tmp).size(), 1u);  // the private download directory
    EXPECT_TRUE(Names(tmp)[0].starts_with("netspooler-"));
    // Nobody outside the owner and group may enter it.
    EXPECT_EQ(fs::status(tmp / Names(tmp)[0]).permissions() & fs::perms::others_all, fs::perms::none);
    engine.Start();
    engine.Poll();
    engine.Stop();
  }
  previous.empty() ? ::unsetenv("TMPDIR") : ::setenv("TMPDIR", previous.c_str(), 1);
  ASSERT_EQ(Calls(home_).size(), 1u);
  EXPECT_TRUE(Calls(home_)[0][0].starts_with((tmp / "netspooler-").string()));
  EXPECT_TRUE(Names(tmp).empty());  // removed with the spooler
  // Standard input is /dev/null; no socket of the FTP connection reached the viewer.
  const std::string fds = ReadText(home_ / "fds.log");
  // The fake viewer records its open descriptors. Standard input must be /dev/null, and none may
  // be a socket.
  EXPECT_NE(fds.find("0 -> /dev/null"), std::string::npos) << fds;
  EXPECT_EQ(fds.find("socket:"), std::string::npos) << fds;
}

TEST_F(NetSpooler, FailedViewerParksTheFileOnTheServerAndInTheJournal) {
  FtpServer server(ftpRoot_, root_);
  ASSERT_GT(server.Port(), 0);
  Configure(server.Port());
  SetViewerBehaviour("exit-code", "3");
  WriteOldFile(ftpRoot_ / "q" / "r.txt", "x");
  // Two polls: the parked file is not taken again.
  const auto log = RunPolls(2);
  EXPECT_EQ(Calls(home_).size(), 1u);
  const auto names = Names(ftpRoot_ / "q");
  ASSERT_EQ(names.size(), 1u);
  // The file is renamed on the server with a ".talvern-failed-" prefix and keeps its original name
  // after the '~'.
  EXPECT_TRUE(names[0].starts_with(".talvern-failed-")) << names[0];
  EXPECT_TRUE(names[0].ends_with("~r.txt"));
  EXPECT_TRUE(LogHas(log, "exit status 3"));
  // A journal line for the failure holds the server and the remote path in tab-separated fields.
  EXPECT_NE(ReadText(home_ / "netspooler.journal").find("\tfailed\t127.0.0.1\tq/r.txt\t1\t"),
            std::string::npos);
}

TEST_F(NetSpooler, WithoutAutoDeleteTheJournalKeepsAPrintedFileFromPrintingAgain) {
  FtpServer server(ftpRoot_, root_);
  ASSERT_GT(server.Port(), 0);
  Configure(server.Port(), "FtpAutoDelete=0\n");
  WriteOldFile(ftpRoot_ / "q" / "r.txt", "x");
  // Three polls without auto-delete: the file stays on the server, and only the journal keeps it
  // from a second print.
  RunPolls(3);
  EXPECT_EQ(Calls(home_).size(), 1u);
  EXPECT_EQ(Names(ftpRoot_ / "q"), std::vector<std::string>{"r.txt"});
  EXPECT_NE(ReadText(home_ / "netspooler.journal").find("\tprinted\t"), std::string::npos);
  // A new upload under the same name is a new report.
  WriteOldFile(ftpRoot_ / "q" / "r.txt", "longer now");
  RunPolls();
  EXPECT_EQ(Calls(home_).size(), 2u);
}

TEST_F(NetSpooler, TruncatedDownloadIsNotPrintedNorDeleted) {
  FtpServer server(ftpRoot_, root_);
  ASSERT_GT(server.Port(), 0);
  Configure(server.Port());
  // 100000 bytes, which the spooler must recognise as incomplete when the download comes up short.
  WriteOldFile(ftpRoot_ / "q" / "truncated.txt", std::string(100000, 'x'));
  const auto log = RunPolls();
  EXPECT_TRUE(Calls(home_).empty());
  // Nothing is renamed on the server: the file is back under its own name with no claim left.
  EXPECT_EQ(Names(ftpRoot_ / "q"), std::vector<std::string>{"truncated.txt"});
  EXPECT_TRUE(LogHas(log, "Incomplete download of q/truncated.txt"));
  EXPECT_TRUE(Names(root_ / "tmp").empty());
}

TEST_F(NetSpooler, FilterHiddenNamesHostileNamesAndAMissingDirectory) {
  FtpServer server(ftpRoot_, root_);
  ASSERT_GT(server.Port(), 0);
  // The first queue's directory does not exist. The second gives its directory with a leading
  // slash, which is kept as written in the log.
  ConfigureQueues(server.Port(), {{"", "Gone", "nothere", "P", ""}, {"", "Main", "/q", "P", ""}});
  for (const char* name : {"A.TXT", ".hidden.txt", "data.dat", "x; touch canary.txt",
                           "$(touch canary2).txt", "empty.txt"}) {  // empty: never complete
    // The empty file stays zero bytes, so it is never ready to take.
    WriteOldFile(ftpRoot_ / "q" / name, std::string(name) == "empty.txt" ? "" : "x");
  }
  const auto log = RunPolls();
  // Three of the six files are taken: A.TXT and the two hostile names. The hidden file, the .dat
  // and the empty file stay on the server.
  EXPECT_EQ(Calls(home_).size(), 3u);
  EXPECT_TRUE(LogHas(log, "Printing file /q/A.TXT"));
  EXPECT_TRUE(LogHas(log, "Printing file /q/x; touch canary.txt"));
  EXPECT_TRUE(LogHas(log, "Printing file /q/$(touch canary2).txt"));
  // The missing directory of queue Gone is not reported as a listing failure.
  EXPECT_FALSE(LogHas(log, "Cannot list"));
  EXPECT_EQ(Names(ftpRoot_ / "q"), (std::vector<std::string>{".hidden.txt", "data.dat", "empty.txt"}));
  EXPECT_FALSE(fs::exists(root_ / "canary"));
  EXPECT_FALSE(fs::exists(root_ / "canary2"));
}

TEST_F(NetSpooler, ThroughSocks5WithAPassword) {
  FtpServer server(ftpRoot_, root_);
  // A password with a space checks that it reaches the proxy whole.
  SocksProxy proxy(root_, "pu", "pp w");
  ASSERT_GT(server.Port(), 0);
  ASSERT_GT(proxy.Port(), 0);
  // ConnectionType=4 together with the SOCKS settings routes the FTP connection through the proxy.
  Configure(server.Port(), "ConnectionType=4\nSocksServer=127.0.0.1\nSocksPort=" +
                               std::to_string(proxy.Port()) + "\nSocksUser=pu\nSocsPassword=pp w\n");
  WriteOldFile(ftpRoot_ / "q" / "r.txt", "x");
  RunPolls();
  EXPECT_EQ(Calls(home_).size(), 1u);
  EXPECT_TRUE(Names(ftpRoot_ / "q").empty());
  // Control and data connections both went through the proxy (passive mode).
  const std::string socksLog = proxy.Log();
  // The proxy logs a line per connection. Two or more show that the data connection went through
  // it too, not only the control connection.
  EXPECT_GE(std::count(socksLog.begin(), socksLog.end(), '\n'), 2) << socksLog;

  // A wrong proxy password connects to nothing.
  Configure(server.Port(), "ConnectionType=4\nSocksServer=127.0.0.1\nSocksPort=" +
                               std::to_string(proxy.Port()) + "\nSocksUser=pu\nSocsPassword=bad\n");
  // A refused proxy login leaves Start returning false.
  const auto log = RunPolls(1, false);
  EXPECT_TRUE(LogHas(log, "Cannot connect"));
  EXPECT_FALSE(LogHas(log, "bad"));  // no password in the log
}

TEST_F(NetSpooler, FtpProxyLoginNamesTheServer) {
  // The server accepts "tester@127.0.0.1:PORT" as a proxy would pass it on.
  FtpServer server(ftpRoot_, root_, {"--proxy-user"});
  ASSERT_GT(server.Port(), 0);
  // ConnectionType=1 with ProxyServer set to the same server, so the login succeeds only if the
  // user names the target as the server expects.
  Configure(server.Port(), "ConnectionType=1\nProxyServer=127.0.0.1:" +
                               std::to_string(server.Port()) + "\n");
  WriteOldFile(ftpRoot_ / "q" / "r.txt", "x");
  RunPolls();
  EXPECT_EQ(Calls(home_).size(), 1u);
}

TEST_F(NetSpooler, TwoSpoolersOnOneFtpDirectoryPrintEveryFileOnce) {
  FtpServer server(ftpRoot_, root_);
  ASSERT_GT(server.Port(), 0);
  Configure(server.Port());
  // A short viewer pause makes the two processes overlap while they work through the 20 files.
  SetViewerBehaviour("sleep", "0.02");
  for (int i = 0; i < 20; ++i) WriteOldFile(ftpRoot_ / "q" / ("r" + std::to_string(i) + ".txt"), "x");
  ::setenv("TALVERN_HOME", home_.c_str(), 1);
  const std::string program = std::string(TALVERN_BINARY_DIR) + "/spooler/netspooler";
  // Separate logs, so each process's share can be seen.
  ChildProcess first({program, "--no-window", "--once"}, (root_ / "first.log").string());
  ChildProcess second({program, "--no-window", "--once"}, (root_ / "second.log").string());
  EXPECT_EQ(first.Wait(), 0);
  EXPECT_EQ(second.Wait(), 0);
  ::unsetenv("TALVERN_HOME");
  // Every file gone from the server, the viewer called once per file, and both took a share.
  EXPECT_EQ(Calls(home_).size(), 20u);
  EXPECT_TRUE(Names(ftpRoot_ / "q").empty());
  const std::string firstLog = ReadText(root_ / "first.log");
  const std::string secondLog = ReadText(root_ / "second.log");
  EXPECT_NE(firstLog.find("Printing file"), std::string::npos) << firstLog;
  EXPECT_NE(secondLog.find("Printing file"), std::string::npos) << secondLog;
}

TEST_F(NetSpooler, ARestartFetchesClaimsOfAStoppedSpoolerAgainAndParksWhatItHandedOver) {
  FtpServer server(ftpRoot_, root_);
  ASSERT_GT(server.Port(), 0);
  Configure(server.Port());
  // Host and a pid that has ended: the tag of a spooler that stopped on this host.
  const std::string dead = ClaimHostName() + "-" + std::to_string(DeadPid());
  // Claimed but not handed over: fetched again. Handed to its viewer: it may have printed.
  WriteOldFile(ftpRoot_ / "q" / (".talvern-claim-" + dead + "~r.txt"), "claimed");
  // A ".talvern-printing-" mark means the file had reached its viewer, so it is parked instead of
  // printed again.
  WriteOldFile(ftpRoot_ / "q" / (".talvern-printing-" + dead + "~s.txt"), "handed over");
  // Another host's claim, and one of a live process of this host: left alone.
  WriteOldFile(ftpRoot_ / "q" / ".talvern-claim-otherhost-1~t.txt", "x");
  WriteOldFile(ftpRoot_ / "q" / (".talvern-claim-" + ClaimHostName() + "-1~u.txt"), "x");
  SetViewerBehaviour("keep-content", "");
  const auto log = RunPolls();
  EXPECT_EQ(Calls(home_).size(), 1u);
  // The single print is the returned claim's content, so s.txt was not printed.
  EXPECT_EQ(ReadText(home_ / "content.log"), "claimed");
  EXPECT_TRUE(LogHas(log, "Returned q/r.txt to the queue (claimed by a spooler that stopped)"));
  EXPECT_TRUE(LogHas(log, "Claim of a stopped spooler: q/s.txt was handed to its viewer"));
  std::set<std::string> names;
  std::string parked;
  for (const std::string& name : Names(ftpRoot_ / "q")) {
    if (name.starts_with(".talvern-failed-")) {
      parked = name;
    } else {
      names.insert(name);
    }
  }
  EXPECT_EQ(names, (std::set<std::string>{".talvern-claim-otherhost-1~t.txt",
                                          ".talvern-claim-" + ClaimHostName() + "-1~u.txt"}));
  // The handed-over file is parked under the failed prefix, still ending in its original name.
  EXPECT_TRUE(parked.ends_with("~s.txt")) << parked;
  EXPECT_NE(ReadText(home_ / "netspooler.journal").find("\tfailed\t127.0.0.1\tq/s.txt\t"),
            std::string::npos);
}

TEST_F(NetSpooler, ATransferCutOffGoesBackToItsNameAndIsFetchedAgain) {
  const fs::path flag = root_ / "cut-off-done";
  int port = 0;
  {
    // The server goes away in the middle of the download, the claim stays on it.
    FtpServer server(ftpRoot_, root_, {"--cut-off", flag.string()});
    port = server.Port();
  }
  ASSERT_GT(port, 0);
  // The flag is cleared so that its presence below shows that the second server cut off this
  // test's transfer.
  fs::remove(flag);
  // The replacement server, on the same port, breaks off a transfer and writes the flag.
  auto server = std::make_unique<FtpServer>(ftpRoot_, root_,
                                            std::vector<std::string>{"--cut-off", flag.string(),
                                                                     "--port", std::to_string(port)});
  ASSERT_EQ(server->Port(), port);
  Configure(port);
  SetViewerBehaviour("keep-content", "");
  // 200000 bytes, so the transfer is still running when it is cut off.
  const std::string report(200000, 'r');
  WriteOldFile(ftpRoot_ / "q" / "cutoff.txt", report);
  SpoolLog log;
  SpoolerEngine engine(SpoolerKind::Net, home_.string(), log);
  ASSERT_TRUE(engine.Start());
  engine.Poll();
  // The server did cut the transfer, which the spooler logs as an incomplete download.
  ASSERT_TRUE(fs::exists(flag));
  EXPECT_TRUE(Calls(home_).empty());
  EXPECT_TRUE(LogHas(log.Lines(), "Incomplete download of q/cutoff.txt"));
  auto names = Names(ftpRoot_ / "q");
  ASSERT_EQ(names.size(), 1u);
  // The file is still on the server under this spooler's own claim, since the connection was lost
  // before it could be renamed back.
  EXPECT_TRUE(names[0].starts_with(".talvern-claim-" + OwnClaimTag() + "~")) << names[0];

  // The network is back: the claim returns to its name and the report is printed whole.
  server = std::make_unique<FtpServer>(ftpRoot_, root_,
                                       std::vector<std::string>{"--port", std::to_string(port)});
  ASSERT_EQ(server->Port(), port);
  // Up to three polls, stopping at the first print, leave room for the reconnect to take a poll of
  // its own.
  for (int i = 0; i < 3 && Calls(home_).empty(); ++i) engine.Poll();
  engine.Stop();
  ASSERT_EQ(Calls(home_).size(), 1u) << testing::PrintToString(log.Lines());
  // The whole 200000 bytes reached the viewer, not the cut-off part.
  EXPECT_EQ(ReadText(home_ / "content.log"), report);
  EXPECT_TRUE(LogHas(log.Lines(), "Returned q/cutoff.txt to the queue (its download was cut off)"));
  EXPECT_TRUE(Names(ftpRoot_ / "q").empty());
}

TEST_F(NetSpooler, WithoutRenamePermissionFilesAreTakenWithoutAClaimAndTheRefusalLoggedOnce) {
  // This server refuses renames, so no claim mark can be set.
  FtpServer server(ftpRoot_, root_, {"--no-rename"});
  ASSERT_GT(server.Port(), 0);
  Configure(server.Port());
  WriteOldFile(ftpRoot_ / "q" / "a.txt", "x");
  WriteOldFile(ftpRoot_ / "q" / "b.txt", "x");
  SpoolLog log;
  SpoolerEngine engine(SpoolerKind::Net, home_.string(), log);
  ASSERT_TRUE(engine.Start());
  engine.Poll();
  // A third file arrives between the two polls of the same engine.
  WriteOldFile(ftpRoot_ / "q" / "c.txt", "x");
  engine.Poll();
  engine.Stop();
  // All three are printed without claims, and all are deleted from the server.
  EXPECT_EQ(Calls(home_).size(), 3u);
  EXPECT_TRUE(Names(ftpRoot_ / "q").empty());
  const auto lines = log.Lines();
  // The refusal is logged once for the queue, although both polls hit it.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) {
                            return l.find("Cannot claim files in q on 127.0.0.1") != std::string::npos;
                          }),
            1)
      << testing::PrintToString(lines);
  // The server's own words, and what the spooler does instead.
  EXPECT_TRUE(LogHas(lines, "Not enough privileges"));
  // The log says how the spooler works instead: one spooler at a time.
  EXPECT_TRUE(LogHas(lines, "one spooler at a time (download, print, delete)"));
}

TEST_F(NetSpooler, LongNamesGetShortUniqueClaimsAndComeBackWhole) {
  FtpServer server(ftpRoot_, root_);
  ASSERT_GT(server.Port(), 0);
  // The directory is given without a trailing slash.
  Configure(server.Port(), "", "q");
  // Names that fill the file system's limit once the claim prefix is added, alike up to
  // their last characters.
  const std::string stem(236, 'n');
  // Each name is 236 + 8 = 244 bytes, and the two differ only near the end, so cutting them to fit
  // the prefix must still keep them apart.
  const std::string first = stem + "-one.txt";
  const std::string second = stem + "-two.txt";
  WriteOldFile(ftpRoot_ / "q" / first, "first");
  WriteOldFile(ftpRoot_ / "q" / second, "second");
  SetViewerBehaviour("keep-content", "");
  auto log = RunPolls();
  EXPECT_EQ(Calls(home_).size(), 2u) << testing::PrintToString(log);
  // Printed in name order: "-one" before "-two".
  EXPECT_EQ(ReadText(home_ / "content.log"), "firstsecond");
  EXPECT_TRUE(Names(ftpRoot_ / "q").empty());
  EXPECT_TRUE(LogHas(log, "Printing file q/" + first));

  // A shortened claim of a spooler that stopped goes back under its whole name, which the
  // record beside the journal keeps.
  const std::string tag = ClaimHostName() + "-" + std::to_string(DeadPid());
  // The mark this code builds for a stale claim of the first name. It has to fit the remote name
  // limit and differ from the second name's mark.
  const std::string mark = MarkName(kClaimPrefix, tag, first);
  ASSERT_LE(mark.size(), kMaxRemoteNameBytes);
  ASSERT_NE(mark, MarkName(kClaimPrefix, tag, second));
  WriteOldFile(ftpRoot_ / "q" / mark, "again");
  // The record beside the journal maps server and remote mark path to the whole original name,
  // separated by tabs.
  std::ofstream(home_ / "netspooler.marks") << "127.0.0.1\tq/" << mark << "\t" << first << "\n";
  log = RunPolls();
  // The shortened mark is returned under the full name taken from that record.
  EXPECT_TRUE(LogHas(log, "Returned q/" + first + " to the queue"));
  EXPECT_EQ(Calls(home_).size(), 3u);
  EXPECT_EQ(ReadText(home_ / "content.log"), "firstsecondagain");
  // Once the claim is returned, its record is removed.
  EXPECT_EQ(ReadText(home_ / "netspooler.marks"), "");
}

TEST_F(NetSpooler, WithoutAServerEachQueueSaysSoOnce) {
  // FtpServer is empty for both queues.
  WriteSettings(SpoolerKind::Net, "FtpSpoolTime=1\nFtpServer=\n",
                {{"", "Sales", "q", "P", ""}, {"", "Invoices", "r", "P", ""}});
  // Three polls, but each queue reports the missing server once.
  const auto log = RunPolls(3);
  for (const char* queue : {"Sales", "Invoices"}) {
    const std::string said = std::string("No FTP server configured for queue ") + queue;
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [&](const std::string& l) { return l.find(said) != std::string::npos; }),
              1)
        << testing::PrintToString(log);
  }
  // Without a server, no connection is attempted.
  EXPECT_FALSE(LogHas(log, "Cannot connect"));
}

TEST_F(NetSpooler, AMissingDirectoryAndEmptyFilesAreLoggedOnce) {
  FtpServer server(ftpRoot_, root_);
  ASSERT_GT(server.Port(), 0);
  // The directory of queue Later does not exist yet. Main holds an empty file.
  ConfigureQueues(server.Port(), {{"", "Later", "later", "P", ""}, {"", "Main", "q", "P", ""}});
  WriteOldFile(ftpRoot_ / "q" / "empty.txt", "");
  SpoolLog log;
  SpoolerEngine engine(SpoolerKind::Net, home_.string(), log);
  ASSERT_TRUE(engine.Start());
  engine.Poll();
  engine.Poll();
  // Counts log lines containing the text, read again at each call, so later polls are included.
  const auto count = [&](const std::string& text) {
    const auto lines = log.Lines();
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  EXPECT_EQ(count("Queue directory later on 127.0.0.1 is missing"), 1);
  EXPECT_EQ(count("Empty file q/empty.txt left on the server until it grows"), 1);
  // A missing directory or an empty file does not drop the connection.
  EXPECT_TRUE(engine.Running());  // the connection stays, the other queue goes on
  fs::create_directories(ftpRoot_ / "later");
  WriteOldFile(ftpRoot_ / "q" / "empty.txt", "grown");
  // One poll notices the directory's return and prints the file that has grown.
  engine.Poll();
  engine.Stop();
  EXPECT_EQ(count("Queue directory later on 127.0.0.1 is back"), 1);
  EXPECT_EQ(Calls(home_).size(), 1u);
}

TEST_F(NetSpooler, AfterAKillTheNextStartRemovesTheLocalCopiesAndParksTheHandedOverFile) {
  FtpServer server(ftpRoot_, root_);
  ASSERT_GT(server.Port(), 0);
  Configure(server.Port());
  SetViewerBehaviour("sleep", "30");
  WriteOldFile(ftpRoot_ / "q" / "r.txt", "x");
  // Leftovers of other hosts and of other programs are not this spooler's.
  WriteOldFile(root_ / "tmp" / "netspooler-otherhost-1-abcdef.tmp", "x");
  WriteOldFile(root_ / "tmp" / "keep.txt", "x");
  ::setenv("TALVERN_HOME", home_.c_str(), 1);
  // The variable only needs to be set while the child starts, so it is unset right after.
  ChildProcess spooler({std::string(TALVERN_BINARY_DIR) + "/spooler/netspooler", "--no-window"},
                       (root_ / "killed.log").string());
  ::unsetenv("TALVERN_HOME");
  // The viewer has started, so the file is handed over and the local copies exist when the spooler
  // is killed.
  ASSERT_TRUE(WaitForFile(home_ / "viewer.pid", std::chrono::seconds(20)));
  ::kill(spooler.Pid(), SIGKILL);
  // The killed spooler is reaped before its viewer's group is killed, so neither remains.
  spooler.Wait();
  ::kill(-std::stoi(ReadText(home_ / "viewer.pid")), SIGKILL);  // the viewer's process group
  // Four entries: the two leftovers plus the killed spooler's report and download directory.
  EXPECT_EQ(Names(root_ / "tmp").size(), 4u);  // the report and its download directory stayed

  SetViewerBehaviour("sleep", "0");
  const auto log = RunPolls();
  // Only the killed spooler's two entries are removed.
  EXPECT_TRUE(LogHas(log, "Removed 2 local copies of a stopped netspooler from " +
                              (root_ / "tmp").string()));
  EXPECT_EQ(Names(root_ / "tmp"),
            (std::vector<std::string>{"keep.txt", "netspooler-otherhost-1-abcdef.tmp"}));
  EXPECT_EQ(Calls(home_).size(), 1u);  // never printed twice
  const auto names = Names(ftpRoot_ / "q");
  ASSERT_EQ(names.size(), 1u);
  // The file handed over before the kill is parked on the server, not printed again.
  EXPECT_TRUE(names[0].starts_with(".talvern-failed-") && names[0].ends_with("~r.txt")) << names[0];
}

TEST_F(NetSpooler, ViewerTimeoutStopsAHangingViewerAndParksTheFile) {
  FtpServer server(ftpRoot_, root_);
  ASSERT_GT(server.Port(), 0);
  // With the 200 ms minute set below, ViewerTimeout=2 ends the viewer after 0.4 s.
  Configure(server.Port(), "ViewerTimeout=2\n");
  SetViewerBehaviour("sleep", "30");
  WriteOldFile(ftpRoot_ / "q" / "r.txt", "x");
  SpoolLog log;
  SpoolerEngine engine(SpoolerKind::Net, home_.string(), log);
  engine.SetTimings({std::chrono::milliseconds(200), 1, std::chrono::milliseconds(200)});
  ASSERT_TRUE(engine.Start());
  engine.Poll();
  engine.Stop();
  EXPECT_TRUE(LogHas(log.Lines(), "Viewer still running after 1 minute on q/r.txt"));
  EXPECT_TRUE(LogHas(log.Lines(), "stopped after 2 minutes (ViewerTimeout)"));
  const auto names = Names(ftpRoot_ / "q");
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(names[0].starts_with(".talvern-failed-")) << names[0];
}

TEST_F(NetSpooler, SetPasswordStoresTheLoginScrambledAndOwnerOnly) {
  WriteSettings(SpoolerKind::Net, "FtpSpoolTime=1\nFtpServer=127.0.0.1\nFtpPort=21\n",
                {{"", "Main", "q", "P", ""}});
  // The file is made readable to group and others first, so the check below shows the command
  // narrowing it.
  fs::permissions(home_ / "netspooler.dat", fs::perms::owner_read | fs::perms::owner_write |
                                                fs::perms::group_read | fs::perms::others_read);
  // The password, with a space and an '=', is read from this file, which is passed to the child as
  // its third argument.
  std::ofstream(root_ / "password") << "s3cret w=rd\n";
  ::setenv("TALVERN_HOME", home_.c_str(), 1);
  ChildProcess set({std::string(TALVERN_BINARY_DIR) + "/spooler/netspooler", "--set-password",
                    "tester"},
                   (root_ / "set.log").string(), (root_ / "password").string());
  const int status = set.Wait();
  ::unsetenv("TALVERN_HOME");
  EXPECT_EQ(status, 0) << ReadText(root_ / "set.log");
  EXPECT_NE(ReadText(root_ / "set.log").find("FTP user and password stored in "), std::string::npos);
  const std::string file = ReadText(home_ / "netspooler.dat");
  EXPECT_EQ(file.find("s3cret"), std::string::npos);  // scrambled
  // Afterwards only the owner can read or write the file.
  EXPECT_EQ(fs::status(home_ / "netspooler.dat").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // Read back through the settings reader, the stored values come out unscrambled.
  const SpoolerSettings s = ReadSpoolerSettings(IniFile(home_ / "netspooler.dat"), SpoolerKind::Net);
  EXPECT_EQ(s.FtpUser, "tester");
  EXPECT_EQ(s.FtpPassword, "s3cret w=rd");
  EXPECT_EQ(s.FtpServer, "127.0.0.1");  // the rest of the file is kept
}

TEST_F(NetSpooler, ALostServerIsReconnectedAtTheEndOfThePoll) {
  int port = 0;
  {
    FtpServer server(ftpRoot_, root_);
    port = server.Port();
    ASSERT_GT(port, 0);
    Configure(port);
    SpoolLog log;
    SpoolerEngine engine(SpoolerKind::Net, home_.string(), log);
    ASSERT_TRUE(engine.Start());
    engine.Poll();
    EXPECT_TRUE(engine.Running());
  }
  // With the server gone the listing fails, the spooler disconnects and tries again.
  SpoolLog log;
  SpoolerEngine engine(SpoolerKind::Net, home_.string(), log);
  // With the server gone, Start fails to connect.
  EXPECT_FALSE(engine.Start());
  engine.Poll();
  engine.Poll();
  EXPECT_FALSE(engine.Running());
  // Each poll without a connection makes one reconnect attempt: two polls, two attempts.
  EXPECT_EQ(engine.ReconnectAttempts(), 2);
}

}  // namespace
}  // namespace talvern
