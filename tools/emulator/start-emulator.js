#!/usr/bin/env node
// Starts the Firestore-compatible test emulator on a loopback port.
//
//   node start-emulator.js [port] [--state <file>]
//
// Port 0 (the default) picks a free one. Prints "ready <port>" on its own line once the
// server accepts connections, then runs until it is killed or its standard input closes.
// With --state, the documents are loaded from the file at start and saved to it when standard
// input closes, so a stopped and started emulator keeps its data as the real service does.
"use strict";

const { ServerCredentials } = require("@grpc/grpc-js");
const fs = require("node:fs");
const { FirestoreServer, FirestoreStateDocument } = require("@firestore-emulator/server");
const { Write } = require("@firestore-emulator/proto/dist/google/firestore/v1/write");

// Firestore replaces the whole document on an update without a field mask; this emulator merges
// the new fields into the old ones instead. Clearing the fields first makes it behave as the
// service does (a masked update still merges).
const mergingSet = FirestoreStateDocument.prototype.set;
FirestoreStateDocument.prototype.set = function (date, fields, updateMask = []) {
  if (updateMask.length === 0) this.fields = {};
  return mergingSet.call(this, date, fields, updateMask);
};

const args = process.argv.slice(2);
const stateAt = args.indexOf("--state");
const stateFile = stateAt >= 0 ? args.splice(stateAt, 2)[1] : undefined;
const port = Number.parseInt(args[0] ?? "0", 10);
if (!Number.isInteger(port) || port < 0 || port > 65535) {
  console.error(`invalid port: ${args[0]}`);
  process.exit(2);
}

const emulator = new FirestoreServer();
if (stateFile) loadDocuments(emulator.state, stateFile);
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
  if (stateFile) saveDocuments(emulator.state, stateFile);
  emulator.stop();
  process.exit(0);
});
process.stdin.resume();

// Every existing document under the state's internal tree, depth first.
function* documentsOf(state) {
  function* inCollections(collections) {
    for (const collection of Object.values(collections ?? {})) {
      for (const document of Object.values(collection.documents ?? {})) {
        if (document.metadata.hasExist) yield document;
        yield* inCollections(document.collections);
      }
    }
  }
  for (const project of Object.values(state.projects ?? {})) {
    for (const database of Object.values(project.databases ?? {})) yield* inCollections(database.collections);
  }
}

function saveDocuments(state, file) {
  const documents = [];
  for (const document of documentsOf(state)) {
    const fields = Object.entries(document.fields).map(([key, field]) => [key, field.toV1ValueObject()]);
    documents.push({ name: document.getPath(), fields: Object.fromEntries(fields) });
  }
  fs.writeFileSync(`${file}.tmp`, JSON.stringify(documents));
  fs.renameSync(`${file}.tmp`, file);
}

function loadDocuments(state, file) {
  if (!fs.existsSync(file)) return;
  for (const { name, fields } of JSON.parse(fs.readFileSync(file, "utf8"))) {
    state.writeV1Document(new Date(), Write.fromObject({ update: { name, fields } }));
  }
}
