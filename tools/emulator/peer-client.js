#!/usr/bin/env node
// A second, independent client of the emulator: the official Node client of the database.
//
//   node peer-client.js get <project> <document path>
//   node peer-client.js set <project> <document path> <typed JSON>
//   node peer-client.js query <project> <collection path>
//   node peer-client.js listen <project> <document path> <snapshots>
//
// FIRESTORE_EMULATOR_HOST names the server (the emulator, or any server of the same protocol
// without TLS). Values travel as typed JSON so that the
// value type survives the trip exactly:
//   {"integer":"-5"} {"double":1.5} {"string":"x"} {"null":true} {"boolean":true}
//   {"timestamp":"2024-01-02T03:04:05.000006Z"} {"bytes":"<base64>"} {"geopoint":[lat,lng]}
//   {"array":[<typed>...]} {"map":{"key":<typed>...}}
// `get` prints the document's fields as a typed map, or the line "missing". `query` prints the
// collection's documents as one JSON array of [id, typed map] pairs, in id order. `listen`
// prints one line per snapshot of the document, as `get` does, and ends after the given number
// of snapshots.
"use strict";

// No cloud metadata server here: skip the probe for one.
process.env.METADATA_SERVER_DETECTION = "none";

const { Firestore, Timestamp, GeoPoint } = require("@google-cloud/firestore");

function fromTyped(typed) {
  const [kind, value] = Object.entries(typed)[0];
  switch (kind) {
    case "integer": return BigInt(value);
    case "double": return value;
    case "string": return value;
    case "null": return null;
    case "boolean": return value;
    case "timestamp": return Timestamp.fromDate(new Date(value));
    case "bytes": return Buffer.from(value, "base64");
    case "geopoint": return new GeoPoint(value[0], value[1]);
    case "array": return value.map(fromTyped);
    case "map": return Object.fromEntries(Object.entries(value).map(([k, v]) => [k, fromTyped(v)]));
    default: throw new Error(`unknown typed value: ${kind}`);
  }
}

function toTyped(value) {
  if (value === null) return { null: true };
  if (typeof value === "bigint") return { integer: value.toString() };
  if (typeof value === "number") return { double: value };
  if (typeof value === "string") return { string: value };
  if (typeof value === "boolean") return { boolean: value };
  if (value instanceof Timestamp) return { timestamp: value.toDate().toISOString() };
  if (value instanceof GeoPoint) return { geopoint: [value.latitude, value.longitude] };
  if (Buffer.isBuffer(value) || value instanceof Uint8Array) {
    return { bytes: Buffer.from(value).toString("base64") };
  }
  if (Array.isArray(value)) return { array: value.map(toTyped) };
  return { map: Object.fromEntries(Object.entries(value).map(([k, v]) => [k, toTyped(v)])) };
}

async function main() {
  const [command, projectId, path, content] = process.argv.slice(2);
  if (!process.env.FIRESTORE_EMULATOR_HOST) throw new Error("FIRESTORE_EMULATOR_HOST is not set");
  const db = new Firestore({ projectId, useBigInt: true });
  const printed = (snapshot) => (snapshot.exists ? JSON.stringify(toTyped(snapshot.data())) : "missing");
  if (command === "get") {
    console.log(printed(await db.doc(path).get()));
  } else if (command === "query") {
    const result = await db.collection(path).get();
    const pairs = result.docs.map((d) => [d.id, toTyped(d.data())]);
    pairs.sort((a, b) => (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0));
    console.log(JSON.stringify(pairs));
  } else if (command === "listen") {
    const wanted = Number(content);
    await new Promise((resolve, reject) => {
      let seen = 0;
      const stop = db.doc(path).onSnapshot((snapshot) => {
        console.log(printed(snapshot));
        if (++seen >= wanted) {
          stop();
          resolve();
        }
      }, reject);
    });
  } else if (command === "set") {
    const doc = db.doc(path);
    const typed = JSON.parse(content);
    if (!typed.map) throw new Error("a document is a typed map");
    await doc.set(fromTyped(typed));
    console.log("done");
  } else {
    throw new Error(`unknown command: ${command}`);
  }
  await db.terminate();
}

main().catch((err) => {
  console.error(err.message);
  process.exit(1);
});
