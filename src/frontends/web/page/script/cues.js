// The user's cues: the sound at the end of a rest and the tick of a tapped button go off
// together, with one setting kept in the page's own storage ("off" once turned off).
import * as host from "./host.js";

const REST_CUE_KEY = "dravelle-rest-cue";

/// Whether the rest's cue, and with it a button's tick, is on.
export const restCueOn = () => host.readText(REST_CUE_KEY) !== "off";
