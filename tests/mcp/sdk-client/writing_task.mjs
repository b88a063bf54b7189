// A writing and reviewing task against `scrivano-cli mcp`, through the official MCP client SDK:
// text typed after a footnote's reference, two versions of a table compared, a commented
// passage inserted with tracking and rejected, captions with cross-references between them,
// and an outline list on headings.
//
//   node writing_task.mjs <path of scrivano-cli> <folder>
//
// The folder holds v1.md and v2.md (the two versions of the table); the task writes its .docx
// files there. Prints one JSON object with every call and what the task read back; the calling
// test checks it and the files.
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";
import path from "node:path";

const [cli, folder] = process.argv.slice(2);
if (!cli || !folder) {
  console.error("usage: node writing_task.mjs <scrivano-cli> <folder>");
  process.exit(2);
}
const file = (name) => path.join(folder, name);

const transport = new StdioClientTransport({ command: cli, args: ["mcp"], stderr: "inherit" });
const client = new Client({ name: "scrivano-writing-task", version: "1.0.0" });
await client.connect(transport);

const calls = [];
const seen = {};
// Runs one tool; records its name, error flag and text; answers the text read as JSON when it
// is JSON.
async function tool(name, args = {}) {
  const result = await client.callTool({ name, arguments: args });
  const text = result.content.find((c) => c.type === "text")?.text ?? null;
  calls.push({ name, command: args.command ?? null, isError: result.isError === true, text });
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}
const run = (command, params = {}) => tool("execute", { command, params });
const bodyText = async () => (await tool("get_text")).text;

// 1. Text after a footnote's reference, and the paragraph after it.
await tool("new_document", { template: "blank" });
await tool("type_text", { text: "Hello" });
const note = await run("references.footnote", { text: "A note." });
seen.note = note;
await run("caret.set", { pos: note.afterReference });
await tool("type_text", { text: " world." });
await run("text.newParagraph");
await tool("type_text", { text: "Next paragraph." });
await tool("save_document", { path: file("notes.docx") });

// 2. Two versions of a table: a cell changed, and the last paragraph.
await tool("open_document", { path: file("v1.md") });
await tool("save_document", { path: file("v1.docx") });
await tool("open_document", { path: file("v2.md") });
await tool("save_document", { path: file("v2.docx") });
await tool("open_document", { path: file("v1.docx") });
seen.compare = await run("review.compare", { path: file("v2.docx") });
seen.changes = (await run("review.changes")).map((c) => ({ kind: c.kind, text: c.text, path: c.start.path }));

// 3. A passage inserted with tracking on, commented, then rejected.
await tool("new_document", { template: "blank" });
await tool("type_text", { text: "Kept text." });
await run("review.trackChanges", { value: true });
await run("text.newParagraph");
await tool("type_text", { text: "Added passage one." });
await run("text.newParagraph");
await tool("type_text", { text: "Added passage two." });
await run("review.trackChanges", { value: false });
await tool("select_text", { text: "passage one" });
await run("review.newComment", { text: "On one." });
await tool("select_text", { text: "two" });
await run("review.newComment", { text: "On two." });
await tool("select_text", { text: "Kept" });
await run("review.newComment", { text: "On kept." });
await tool("save_document", { path: file("tracked.docx") });
await tool("open_document", { path: file("tracked.docx") });
seen.rejected = await run("review.rejectAll");
seen.commentsLeft = (await run("review.comments")).map((c) => ({ text: c.text, anchored: c.anchor !== null }));
seen.afterReject = await bodyText();
await tool("save_document", { path: file("rejected.docx") });

// 4. Three captions, each followed by a reference to it, and one back to the first.
await tool("new_document", { template: "blank" });
await tool("type_text", { text: "Figures follow." });
seen.references = [];
for (const n of [1, 2, 3]) {
  await run("references.caption", { text: `case ${n}` });
  seen.references.push(await run("insert.crossReference", { to: "figure", target: String(n), show: "number" }));
}
seen.references.push(await run("insert.crossReference", { to: "figure", target: "Figure 1", show: "number" }));
seen.targets = await run("insert.crossReference", {});
seen.captions = await bodyText();
await tool("save_document", { path: file("captions.docx") });

// 5. Headings of two levels, an outline list applied at one heading and again at another.
await tool("new_document", { template: "blank" });
const lines = [
  ["Chapter one", "Heading 1"],
  ["Some text.", "Normal"],
  ["Section a", "Heading 2"],
  ["More text.", "Normal"],
  ["Chapter two", "Heading 1"],
  ["Section b", "Heading 2"],
  ["Last text.", "Normal"],
];
for (const [i, [text, style]] of lines.entries()) {
  if (i > 0) await run("text.newParagraph");
  await run("para.style", { style });
  await tool("type_text", { text });
}
// The list goes on at one heading and numbers both levels; at another heading it is on
// already, and the reply says what each call did.
await tool("select_text", { text: "Chapter one" });
const applied = await run("para.multilevel", { kind: "outline" });
await tool("select_text", { text: "Section b" });
const again = await run("para.multilevel", { kind: "outline" });
seen.multilevel = [applied.numbering, again.numbering];
seen.headings = await bodyText();
seen.headingsWithoutLabels = (await tool("get_text", { labels: false })).text;
await tool("save_document", { path: file("headings.docx") });

await client.close();
process.stdout.write(JSON.stringify({ calls, seen }) + "\n");
