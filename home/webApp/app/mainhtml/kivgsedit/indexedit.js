// Formula editor page. The page asks the program for the formula record and
// sends its edits back by navigating to call URLs of five parts:
//   kiv-frame:WebCall;;0;;kivBjzb;;<JSON call>;;<answer function>
// The call's "zbFunc" names the command. An answer comes back as
// answerFunction("", "", "", text); in the texts "<br>" stands for a line
// break, "<dyh>" for a single and "<syh>" for a double quote.
"use strict";

var MAX_PARAMS = 16;
var MAX_NAME_BYTES = 13;
// The record as the program gave it; what is not edited here goes back
// as it came.
var record = null;
var originalName = "";
var calls = [];
var sending = false;

function $(id) { return document.getElementById(id); }

function fromPage(text) {
  return String(text || "").replace(/<br>/g, "\n").replace(/<dyh>/g, "'").replace(/<syh>/g, "\"");
}

function toPage(text) {
  return String(text || "").replace(/\r\n/g, "\n").replace(/\n/g, "<br>");
}

// GBK bytes of a name: two for every character outside ASCII.
function nameBytes(text) {
  var n = 0;
  for (var i = 0; i < text.length; ++i) n += text.charCodeAt(i) < 0x80 ? 1 : 2;
  return n;
}

// One navigation at a time: the program serves each as it is asked for.
function sendNext() {
  if (sending || calls.length === 0) return;
  sending = true;
  window.location.href = calls.shift();
  window.setTimeout(function () { sending = false; sendNext(); }, 30);
}

function kivCall(call, answerFunction) {
  calls.push("kiv-frame:WebCall;;0;;kivBjzb;;" + encodeURIComponent(JSON.stringify(call)) + ";;" +
             encodeURIComponent(answerFunction || ""));
  sendNext();
}

function showMessage(text, kind) {
  var box = $("message");
  box.textContent = text;
  box.className = kind || "";
}

function answerOf(text) {
  try {
    return JSON.parse(text);
  } catch (e) {
    showMessage("无法读取程序的回答", "error");
    return null;
  }
}

function addParamRow(param) {
  var body = document.querySelector("#params tbody");
  if (body.rows.length >= MAX_PARAMS) return;
  var row = body.insertRow(-1);
  var fields = [["acParaName", "text", ""], ["nMin", "number", 0], ["nMax", "number", 100],
                ["nDefault", "number", 1]];
  fields.forEach(function (field) {
    var input = document.createElement("input");
    input.type = field[1];
    input.dataset.key = field[0];
    if (field[1] === "text") input.maxLength = 15;
    input.value = param && param[field[0]] !== undefined ? param[field[0]] : field[2];
    row.insertCell(-1).appendChild(input);
  });
  row.dataset.step = param && param.nStep !== undefined ? param.nStep : 1;
  var remove = document.createElement("button");
  remove.type = "button";
  remove.className = "small";
  remove.textContent = "删除";
  remove.addEventListener("click", function () { row.parentNode.removeChild(row); });
  row.insertCell(-1).appendChild(remove);
}

function readParams() {
  var params = [];
  var rows = document.querySelectorAll("#params tbody tr");
  for (var i = 0; i < rows.length; ++i) {
    var param = { nStep: Number(rows[i].dataset.step) || 1 };
    rows[i].querySelectorAll("input").forEach(function (input) {
      param[input.dataset.key] = input.type === "number" ? Math.round(Number(input.value) || 0) : input.value.trim();
    });
    if (param.acParaName) params.push(param);
  }
  return params;
}

// The record with the form's edits, as the commands take it.
function zbInfo(name) {
  var params = readParams();
  var info = {};
  Object.keys(record || {}).forEach(function (key) { info[key] = record[key]; });
  info.acCode = name !== undefined ? name : $("acCode").value.trim();
  info.acName = $("acName").value.trim();
  info.lpszDefTxt = toPage($("lpszDefTxt").value);
  info.lpszHelp = $("lpszHelp").value;
  info.nDrawMode = Number($("nDrawMode").value);
  info.nParaNum = params.length;
  info.aPara = params;
  return info;
}

function kivZbInfoBack(a, b, c, text) {
  var answer = answerOf(text);
  if (!answer) return;
  record = answer;
  originalName = answer.acCode || "";
  $("acCode").value = answer.acCode || "";
  $("acName").value = answer.acName || "";
  $("lpszDefTxt").value = fromPage(answer.lpszDefTxt);
  $("lpszHelp").value = fromPage(answer.lpszHelp);
  $("nDrawMode").value = String(answer.nDrawMode === 1 ? 1 : 2);
  var body = document.querySelector("#params tbody");
  while (body.rows.length) body.deleteRow(0);
  (answer.aPara || []).forEach(addParamRow);
  document.body.dataset.loaded = "1";
}

function kivCheckBack(a, b, c, text) {
  var answer = answerOf(text);
  if (!answer) return;
  showMessage(answer.result ? "公式名称可以使用" : fromPage(answer.msg), answer.result ? "ok" : "error");
}

function kivExplainBack(a, b, c, text) {
  var answer = answerOf(text);
  if (answer) showMessage(fromPage(answer.msg) || "没有可解释的内容");
}

function kivCompileBack(a, b, c, text) {
  var answer = answerOf(text);
  if (answer) showMessage(fromPage(answer.msg), answer.result ? "ok" : "error");
}

function checkName() {
  var name = $("acCode").value.trim();
  if (!name) {
    showMessage("请输入公式名称", "error");
    return false;
  }
  if (nameBytes(name) > MAX_NAME_BYTES) {
    showMessage("公式名称不能超过13个字节,请重新命名!", "error");
    return false;
  }
  return true;
}

function save() {
  if (!checkName() || !$("lpszDefTxt").value.trim()) {
    if ($("acCode").value.trim()) showMessage("公式内容不能为空", "error");
    return;
  }
  var name = $("acCode").value.trim();
  if (!originalName) {
    kivCall({ zbFunc: "saveZb", zbInfo: zbInfo() });
  } else {
    if (name !== originalName) kivCall({ zbFunc: "resetAcCode", newAcCode: name, zbInfo: zbInfo(originalName) });
    kivCall({ zbFunc: "changeZb", zbInfo: zbInfo() });
  }
  originalName = name;
  showMessage("已提交保存", "ok");
}

// The program asks for this when its edit label is used.
function setParam() {
  kivCall({ zbFunc: "setParam", result: 1, zbInfo: zbInfo() });
}

function applySkin() {
  var match = /[?&]color=([A-Za-z0-9_-]+)/.exec(window.location.search);
  // On the root too, so that the ground below a short page takes the skin.
  document.documentElement.className = document.body.className = "skin-" + (match ? match[1] : "black");
}

document.addEventListener("DOMContentLoaded", function () {
  applySkin();
  $("btnCheck").addEventListener("click", function () {
    if (checkName()) kivCall({ zbFunc: "checkAcCode", acCode: $("acCode").value.trim() }, "kivCheckBack");
  });
  $("btnAddParam").addEventListener("click", function () { addParamRow(null); });
  $("btnExplain").addEventListener("click", function () {
    kivCall({ zbFunc: "explainZb", zbInfo: zbInfo() }, "kivExplainBack");
  });
  $("btnCompile").addEventListener("click", function () {
    if (checkName()) kivCall({ zbFunc: "compileZb", zbInfo: zbInfo() }, "kivCompileBack");
  });
  $("btnSave").addEventListener("click", save);
  kivCall({ zbFunc: "getZbInfo" }, "kivZbInfoBack");
});
