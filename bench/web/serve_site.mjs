// The site served as scripts/web.sh serves it (tools/web/serve.py: precompressed copies, cache
// headers), on a free port of 127.0.0.1; resolves to { url, stop }.
import { spawn } from "node:child_process";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const SERVER = join(dirname(fileURLToPath(import.meta.url)), "../../tools/web/serve.py");

export function serveSite(folder) {
  return new Promise((resolve, reject) => {
    const child = spawn("python3", ["-u", SERVER, folder, "0"], { stdio: ["ignore", "pipe", "inherit"] });
    child.stdout.on("data", (chunk) => {
      const match = /port (\d+)/.exec(String(chunk));
      if (match) resolve({ url: `http://127.0.0.1:${match[1]}/`, stop: () => child.kill() });
    });
    child.on("exit", (code) => reject(new Error(`serve.py exited ${code}`)));
  });
}
