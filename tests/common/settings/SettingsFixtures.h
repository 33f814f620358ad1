// Settings files in which every key the suite knows holds a value that is not its
// default, written by hand in the order of the key tables (so that writing every key into
// an empty file gives the same bytes). The key-table tests and the window tests use them
// as the oracle: a key missing from a table, or a key whose write is lost, shows here.
#pragma once

#include <string>

#include "common/settings/SpoolSettings.h"

namespace talvern::test {

/// "talvern.dat" with every key of General, Email, WebRep and Limits set.
inline std::string EveryTalvernKey() {
  return "[General]\r\n"
         "AutoDelete=1\r\nShowRules=1\r\nAllowEmail=1\r\nAllowWeb=1\r\nSmallButtons=1\r\n"
         "HandTool=1\r\nMultiPage=1\r\nPDFcompress=1\r\nPDFfonts=3\r\nLanguage=spanish.lng\r\n"
         "Skin=blue.skn\r\nExportDir=/srv/export\r\nTempDir=/var/tmp/talvern/\r\n"
         "[Email]\r\n"
         "Host=mail.example.org\r\nPort=587\r\nFrom=reports@example.org\r\nAuth=2\r\n"
         "Username=reports\r\nPassword=not-a-secret\r\nUseSSL=1\r\nSSLType=2\r\nSaveLog=1\r\n"
         "VerifyCert=0\r\nCAFile=/etc/ssl/own-ca.pem\r\n"
         "[WebRep]\r\n"
         "Hostname=web.example.org\r\nPort=8081\r\nUsername=uploader\r\nPassword=also-not-a-secret\r\n"
         "Proxy=proxy.example.org:3128\r\n"
         "ScrambleAlphabet=ZYXWVUTSRQPONMLKJIHGFEDCBAzyxwvutsrqponmlkjihgfedcba9876543210\r\n"
         "[Limits]\r\n"
         "MaxPicturePixels=1000000\r\nMaxPages=500\r\nMaxLineBytes=4096\r\nMaxBlockBytes=65536\r\n"
         "MaxIncludedLines=5000\r\nMaxBandLines=300\r\nMaxVariables=77\r\nMaxReportBytes=1048576\r\n";
}

/// "netspooler.dat" with every key of section General set.
inline std::string EveryNetSpoolerKey() {
  return "[General]\r\n"
         "FtpSpoolTime=7\r\nFtpAutoDelete=0\r\nSystray=1\r\nConnectStart=1\r\nAutorun=1\r\n"
         "AllowQuit=0\r\nAllowStop=0\r\nOnlyPreview=1\r\nViewerTimeout=5\r\nFtpServer=ftp.example.org\r\nFtpPort=2121\r\n"
         "FtpUser=" + ScrambleCredential("anna") + "\r\nFtpPassword=" + ScrambleCredential("pw") +
         "\r\nFtpTimeOut=45\r\nConnectionType=4\r\nProxyServer=proxy.example.org\r\n"
         "SocksServer=socks.example.org\r\nSocksPort=1080\r\nSocksUser=sam\r\nSocsPassword=sp\r\n"
         "TempDir=/var/spool/net/\r\nFilter=*.prn\r\n";
}

/// "dirspooler.dat" with every key of section General set.
inline std::string EveryDirSpoolerKey() {
  return "[General]\r\n"
         "SpoolTime=9\r\nAutoDelete=0\r\nSystray=1\r\nConnectStart=1\r\nAutorun=1\r\n"
         "AllowQuit=0\r\nAllowStop=0\r\nOnlyPreview=1\r\nViewerTimeout=5\r\n";
}

}  // namespace talvern::test
