/*
 * Holds the static component tables of the four delivery dialogs and hands each out as a span over
 * its array, so the tables last for the whole program and are never copied. Each row gives an
 * object name, a class name, a caption and the name of the form it sits on; the first row is the
 * form itself, with no form named. Names repeat across tables (btnSend, DisplayMemo), so a lookup
 * means something only within one table.
 */
#include "viewer/gui/delivery/DeliveryComponents.h"

namespace talvern {

namespace {

// Empty captions belong to fields whose text comes from the report or the user; an ampersand in a
// caption marks the button's access key.
constexpr ComponentName kSendEmail[] = {
    {"frmSendEmail", "TfrmSendEmail", "Send Report by email", ""},
    {"lblFrom", "TLabel", "From:", "frmSendEmail"},
    {"txtEmailFrom", "TxpEdit", "", "frmSendEmail"},
    {"lblTo", "TLabel", "To:", "frmSendEmail"},
    {"txtEmailTo", "TxpEdit", "", "frmSendEmail"},
    {"lblCC", "TLabel", "CC:", "frmSendEmail"},
    {"txtEmailCC", "TxpEdit", "", "frmSendEmail"},
    {"lblSubject", "TLabel", "Subject:", "frmSendEmail"},
    {"txtEmailSubject", "TxpEdit", "", "frmSendEmail"},
    {"txtEmailComments", "TMemo", "", "frmSendEmail"},
    {"chkConfirm", "TxpCheckBox", "Confirmation Receipt", "frmSendEmail"},
    {"DisplayMemo", "TMemo", "", "frmSendEmail"},
    {"btnSend", "TxpButton", "&Send", "frmSendEmail"},
    {"btnClose", "TxpButton", "&Close", "frmSendEmail"},
};

constexpr ComponentName kSendWeb[] = {
    {"frmSendWeb", "TfrmSendWeb", "Send to Web-reports", ""},
    {"lblSection", "TLabel", "Section:", "frmSendWeb"},
    {"cmbSecciones", "TxpComboBox", "", "frmSendWeb"},
    {"lblTitle", "TLabel", "Report Title:", "frmSendWeb"},
    {"txtRepTitle", "TxpEdit", "", "frmSendWeb"},
    {"DisplayMemo", "TMemo", "", "frmSendWeb"},
    {"btnSend", "TxpButton", "&Send", "frmSendWeb"},
    {"btnClose", "TxpButton", "&Close", "frmSendWeb"},
};

constexpr ComponentName kRepository[] = {
    {"frmWebRepRepository", "TfrmWebRepRepository", "WebReports - Repository reports", ""},
    {"lblSection", "TLabel", "Section:", "frmWebRepRepository"},
    {"cmbSecciones", "TxpComboBox", "", "frmWebRepRepository"},
    {"grid1", "TStringGrid", "", "frmWebRepRepository"},
    {"btnLoad", "TxpButton", "Load Report", "frmWebRepRepository"},
    {"btnCancel", "TxpButton", "Cancel", "frmWebRepRepository"},
};

constexpr ComponentName kLogin[] = {
    {"frmWebRepLogin", "TfrmWebRepLogin", "WebReports Login", ""},
    {"lblUsername", "TLabel", "Username:", "frmWebRepLogin"},
    {"txtUsername", "TxpEdit", "", "frmWebRepLogin"},
    {"lblPassword", "TLabel", "Password:", "frmWebRepLogin"},
    {"txtPassword", "TxpEdit", "", "frmWebRepLogin"},
    {"btnOK", "TxpButton", "OK", "frmWebRepLogin"},
    {"btnCancel", "TxpButton", "Cancel", "frmWebRepLogin"},
};

}  // namespace

// Each array converts to a span of its full length, for example seven rows for the login dialog.
std::span<const ComponentName> SendEmailComponents() { return kSendEmail; }
std::span<const ComponentName> SendWebComponents() { return kSendWeb; }
std::span<const ComponentName> WebRepRepositoryComponents() { return kRepository; }
std::span<const ComponentName> WebRepLoginComponents() { return kLogin; }

}  // namespace talvern
