// Reads the text of a very long document through the official MCP client SDK, page by page
// with get_text's `offset`, then checks that the session still answers.
//
//   node long_text.mjs <path of scrivano-cli> <document path>
//
// Prints one JSON object with what the session saw; the calling test checks it.
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

const [cli, document] = process.argv.slice(2);
if (!cli || !document) {
  console.error("usage: node long_text.mjs <scrivano-cli> <document>");
  process.exit(2);
}

const transport = new StdioClientTransport({ command: cli, args: ["mcp"], stderr: "inherit" });
const client = new Client({ name: "scrivano-sdk-long-text", version: "1.0.0" });
await client.connect(transport);

function text(result) {
  return result.content.find((c) => c.type === "text")?.text ?? "";
}

const seen = { errors: [], calls: 0, longestReply: 0 };
async function tool(name, args = {}) {
  const result = await client.callTool({ name, arguments: args });
  seen.calls += 1;
  seen.longestReply = Math.max(seen.longestReply, JSON.stringify(result).length);
  if (result.isError) seen.errors.push(`${name}: ${text(result).slice(0, 200)}`);
  return result;
}

await tool("open_document", { path: document });
// The whole text in pages; the parts are joined in order.
const parts = [];
let offset = 0;
for (;;) {
  const page = JSON.parse(text(await tool("get_text", { offset })));
  parts.push(page.text);
  seen.length = page.length;
  if (!page.more) break;
  offset = page.next;
}
const whole = parts.join("");
seen.pagesOfText = parts.length;
seen.textBytes = Buffer.byteLength(whole, "utf8");
const trimmed = whole.trimEnd();
seen.lastLine = trimmed.slice(trimmed.lastIndexOf("\n") + 1);
seen.matches = whole === (await import("node:fs")).readFileSync(document, "utf8");
// The structure in windows of blocks, and the session still answers afterwards.
const first = JSON.parse(text(await tool("inspect_document", { limit: 3 })));
seen.totalBlocks = first.totalBlocks;
seen.layoutPages = first.pages;
seen.nextBlock = first.nextBlock;
const last = JSON.parse(text(await tool("inspect_document", { offset: first.totalBlocks - 1 })));
seen.lastBlock = last.blocks.map((b) => b.text);
seen.more = last.more;
seen.ping = await client.ping();

await client.close();
process.stdout.write(JSON.stringify(seen) + "\n");
