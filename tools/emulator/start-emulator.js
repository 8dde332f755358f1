#!/usr/bin/env node
// Starts the Firestore-compatible test emulator on a loopback port.
//
//   node start-emulator.js [port]
//
// Port 0 (the default) picks a free one. Prints "ready <port>" on its own line once the
// server accepts connections, then runs until it is killed or its standard input closes.
"use strict";

const { ServerCredentials } = require("@grpc/grpc-js");
const { FirestoreServer, FirestoreStateDocument } = require("@firestore-emulator/server");

// Firestore replaces the whole document on an update without a field mask; this emulator merges
// the new fields into the old ones instead. Clearing the fields first makes it behave as the
// service does (a masked update still merges).
const mergingSet = FirestoreStateDocument.prototype.set;
FirestoreStateDocument.prototype.set = function (date, fields, updateMask = []) {
  if (updateMask.length === 0) this.fields = {};
  return mergingSet.call(this, date, fields, updateMask);
};

const port = Number.parseInt(process.argv[2] ?? "0", 10);
if (!Number.isInteger(port) || port < 0 || port > 65535) {
  console.error(`invalid port: ${process.argv[2]}`);
  process.exit(2);
}

const emulator = new FirestoreServer();
// FirestoreServer.start() binds every interface; the test peer stays on loopback.
emulator.server.bindAsync(`127.0.0.1:${port}`, ServerCredentials.createInsecure(), (err, boundPort) => {
  if (err) {
    console.error(`cannot listen on 127.0.0.1:${port}: ${err.message}`);
    process.exit(1);
  }
  process.stdout.write(`ready ${boundPort}\n`);
});

// The parent holds our standard input open; when it goes away, so do we.
process.stdin.on("end", () => {
  emulator.stop();
  process.exit(0);
});
process.stdin.resume();
