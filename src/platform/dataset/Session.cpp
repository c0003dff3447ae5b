/*
 * Keeps the session's password list in the order added, with no empty entries or duplicates.
 * Removing a password drops every equal entry.
 */
#include "platform/dataset/Session.h"

Session::Session(const QString& name) : name_(name) {}

void Session::addPassword(const QString& password)
{
    if (!password.isEmpty() && !passwords_.contains(password))
        passwords_.append(password);
}

void Session::removePassword(const QString& password)
{
    passwords_.removeAll(password);
}

void Session::removeAllPasswords()
{
    passwords_.clear();
}
