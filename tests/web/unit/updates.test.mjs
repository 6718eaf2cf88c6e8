// The new build's logic, without a browser: a stand-in service worker container whose events
// the test fires. Only a new build's worker is offered, and only it reloads the page.
import assert from "node:assert/strict";
import { test } from "node:test";
import { follow } from "../../../src/frontends/web/page/script/updates.js";

class Worker extends EventTarget {
  state = "installing";
  settle(state) {
    this.state = state;
    this.dispatchEvent(new Event("statechange"));
  }
}

class Registration extends EventTarget {
  constructor({ active = null, waiting = null } = {}) {
    super();
    this.active = active;
    this.waiting = waiting;
    this.installing = null;
  }
  found(worker) {
    this.installing = worker;
    this.dispatchEvent(new Event("updatefound"));
  }
}

// Follows a container that registers `registration`; what the page was told, in order.
async function watched(registration) {
  const told = [];
  const workers = /** @type {EventTarget & {register?: Function}} */ (new EventTarget());
  const registered = [];
  workers.register = (url, options) => {
    registered.push([url, options]);
    return Promise.resolve(registration);
  };
  const given = await follow(workers, { ready: (worker) => told.push(["ready", worker]), reload: () => told.push(["reload"]) });
  assert.equal(given, registration);
  assert.deepEqual(registered, [["sw.js", { updateViaCache: "none" }]]);
  return { told, takeOver: () => workers.dispatchEvent(new Event("controllerchange")) };
}

test("a first install is no new build: nothing is offered and its taking over reloads nothing", async () => {
  const registration = new Registration();
  const { told, takeOver } = await watched(registration);
  const worker = new Worker();
  registration.found(worker);
  worker.settle("installed");
  takeOver();
  assert.deepEqual(told, []);
});

test("a new build's worker is offered once installed, and reloads the page when it takes over", async () => {
  const registration = new Registration({ active: new Worker() });
  const { told, takeOver } = await watched(registration);
  const worker = new Worker();
  registration.found(worker);
  assert.deepEqual(told, []);
  worker.settle("installed");
  assert.deepEqual(told, [["ready", worker]]);
  takeOver();
  assert.deepEqual(told, [["ready", worker], ["reload"]]);
});

test("a new build already waiting at the start is offered at once", async () => {
  const waiting = new Worker();
  const { told, takeOver } = await watched(new Registration({ active: new Worker(), waiting }));
  assert.deepEqual(told, [["ready", waiting]]);
  takeOver();
  assert.deepEqual(told.at(-1), ["reload"]);
});
