// account_calls.h — the account actions of the game server, for the forms
// that offer them.
//
//   const int code = co_await account::Login(email, password);
//   if (code == 0) ...               // logged in, credentials stored
//   else if (code == 1) ...          // the form's own messages, by code
//   else ...                         // anything else: connection failed
//
// Each call sends one request through `WebRequest` and answers the error
// code of its reply's child object (`WebRequest::MISSING_ERROR_CODE` when
// there is no reply, no child or no code), after doing on success what
// belongs to the account rather than to the form: the user record and the
// stored credentials. What the form shows is left to the form.
//
// The calls that need a session (resend, change e-mail, change password,
// update profile) send nothing and answer the marker when nobody is logged
// in; they ask for a restart when the server says the session expired. The
// server's address comes from `ServerSession::ApiUrl` (set by
// `GameManager`); while none is known every call answers the marker at once.
#pragma once
#include <string>

#include "engine/core/task.h"

namespace spl::account {

// Login with the entered address and password ("login"). 0: the reply
// becomes the current user (`isNew` false) and the credentials are stored:
// empty for a promotion account (it has no password of its own to keep),
// else the ones entered.
engine::Task<int> Login(std::string emailAddress, std::string password);

// Creates an account with a server-generated password ("login"). 0: the
// reply becomes the current user (`isNew` true) and the entered address
// with the reply's "createdPassword" are stored as the credentials.
engine::Task<int> CreateAccount(std::string emailAddress);

// Asks for a password-reset mail ("passwordforgotten").
engine::Task<int> PasswordForgotten(std::string emailAddress);

// Sends the confirmation mail again ("resendactivationlink").
engine::Task<int> ResendActivationLink();

// Changes the login address ("changeemail"). 0: the user's address and the
// stored address become the new one, and the reply's "email_old" becomes
// the stored old address (the next silent login sends it back).
engine::Task<int> ChangeEmail(std::string emailAddressNew, std::string password);

// Changes the password ("changepassword"). 0: the new password is stored.
engine::Task<int> ChangePassword(std::string password, std::string passwordNew);

// Marks the current user complemented and tells the server so; with
// `saveContent` it also sends the profile fields of the user record (the
// profile editor copies its inputs there first). Answers the reply's
// top-level code, which the editor does not read.
engine::Task<int> UpdateProfile(bool saveContent);

}  // namespace spl::account
