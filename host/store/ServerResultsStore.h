#pragma once
// A results store on a server, as the outbox sees it: the server part lives in a library of
// its own that is loaded only when a clinic's address is given, so the program knows it
// through this interface alone.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "store/ResultsStore.h"

class ServerResultsStore : public ResultsStore {
 public:
  // Connects when not connected. False with `error` set.
  virtual bool Connect(std::string& error) = 0;
  // False once a call found the server gone, until Connect succeeds again.
  virtual bool Connected() const = 0;
  virtual void Disconnect() = 0;
  // The address as it may be shown: without its password.
  virtual const std::string& Address() const = 0;

  // How many of the patient's trainings the server stored after `storedAt` (where a
  // training that waited on a workstation falls among the server's).
  virtual bool CountStoredAfter(int32_t patient, double storedAt, int64_t& count,
                                std::string& error) = 0;
  // Which of `keys` the server has.
  virtual bool KnownKeys(const std::vector<std::string>& keys, std::set<std::string>& known,
                         std::string& error) = 0;
};

// The entry point of the server part's library: the store for `uri` (not yet connected), or
// null with `error` set when the address cannot be read or holds a password.
extern "C" ServerResultsStore* CreateServerResultsStore(const char* uri, std::string* error);
