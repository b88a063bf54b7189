// An agent task against `scrivano-cli mcp`, through the official MCP client SDK: open a
// document, turn a selected paragraph into a bulleted list, add a table, a footnote and a comment
// (the comment after the footnote, whose text keeps the caret) and save it.
//
//   node styles_task.mjs <path of scrivano-cli> <input .docx> <output .docx>
//
// Prints one JSON object with every call's name, error flag and text; the calling test checks
// it and the saved file.
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

const [cli, input, output] = process.argv.slice(2);
if (!cli || !input || !output) {
  console.error("usage: node styles_task.mjs <scrivano-cli> <input.docx> <output.docx>");
  process.exit(2);
}

const transport = new StdioClientTransport({ command: cli, args: ["mcp"], stderr: "inherit" });
const client = new Client({ name: "scrivano-styles-task", version: "1.0.0" });
await client.connect(transport);

const calls = [];
async function tool(name, args = {}) {
  const result = await client.callTool({ name, arguments: args });
  const text = result.content.find((c) => c.type === "text")?.text ?? null;
  calls.push({ name, isError: result.isError === true, text });
  return result;
}
const run = (command, params = {}) => tool("execute", { command, params });

await tool("open_document", { path: input });
await tool("select_text", { text: "Beta" });
await run("select.paragraph");
await run("para.bullets");
await run("caret.docEnd");
await run("insert.table", { rows: 2, cols: 2 });
await run("caret.docEnd");
await tool("type_text", { text: "A closing line." });
await run("references.footnote", { text: "A note about it." });
// The caret stands in the footnote now: select_text still finds the body's text.
await tool("select_text", { text: "Alpha" });
await run("review.newComment", { text: "Check this." });
await tool("save_document", { path: output });

await client.close();
process.stdout.write(JSON.stringify({ calls }) + "\n");
